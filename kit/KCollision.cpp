/*
 * Strict comparisons on both axes decide whether two axis-aligned rectangles overlap.
 */
#include "kit/KCollision.h"

bool KCollision::RectOverlap(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                             int32_t y4) {
    return x4 > x1 && y4 > y1 && x3 < x2 && y3 < y2;
}
