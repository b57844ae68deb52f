/*
 * Checks KCollision::RectOverlap with a 40 by 38 box against boxes given as left, top, right and
 * bottom.
 */
#include <gtest/gtest.h>

#include "kit/KCollision.h"

namespace {

// Right and bottom edges are exclusive: a box from x 39 shares the strip 39 to 40, one from x 40
// shares nothing.
TEST(RectOverlap, NeedsAPositiveAreaInCommon) {
    const struct {
        const char *name;
        int32_t b[4];
        bool overlap;
    } cases[] = {
        {"same box", {0, 0, 40, 38}, true},
        {"one pixel into the right edge", {39, 0, 79, 38}, true},
        {"sharing the right edge", {40, 0, 80, 38}, false},
        {"sharing the bottom edge", {0, 38, 40, 76}, false},
        {"one pixel into the bottom edge", {0, 37, 40, 75}, true},
        {"sharing only a corner", {40, 38, 80, 76}, false},
        {"inside", {10, 10, 20, 20}, true},
        {"from the left and above", {-30, -30, 1, 1}, true},
        {"far away", {200, 300, 240, 338}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KCollision::RectOverlap(0, 0, 40, 38, c.b[0], c.b[1], c.b[2], c.b[3]), c.overlap) << c.name;
        // Swapping the boxes must not change the answer.
        EXPECT_EQ(KCollision::RectOverlap(c.b[0], c.b[1], c.b[2], c.b[3], 0, 0, 40, 38), c.overlap) << c.name;
    }
}

} // namespace
