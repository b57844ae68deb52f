#ifndef ZIMBREL_KIT_KCOLLISION_H
#define ZIMBREL_KIT_KCOLLISION_H

#include <cstdint>

class KCollision {
public:
    // True when the rectangle (x1, y1)-(x2, y2) and the rectangle (x3, y3)-(x4, y4)
    // overlap with positive area; rectangles that only share an edge do not.
    static bool RectOverlap(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                            int32_t y4);
};

#endif
