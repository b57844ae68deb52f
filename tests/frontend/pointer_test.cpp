// The generated pointers: the menus test their buttons at the mouse less a few
// pixels, near the corner where they draw the pointer's picture, and the
// continue prompt exactly there. The tip must sit at that corner, or a click
// on what the tip shows misses it.
#include "tests/harness/Targa.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct sPointerCase {
    const char *sheet;
    int x1, y1, x2, y2;
};

TEST(Pointers, TipAtTheTopLeftCorner) {
    const sPointerCase cases[] = {{"crops.tga", 706, 0, 747, 46}, {"megaplanche.tga", 57, 670, 97, 712}};
    for (const sPointerCase &c : cases) {
        const harness::sPicture sheet = harness::readTarga(std::string(ZIMBREL_TEST_DATA) + "/gfx/" + c.sheet);
        ASSERT_GT(sheet.width, 0) << c.sheet;
        // The tip: the first opaque pixel of the topmost row that has one.
        int tipX = -1, tipY = -1;
        for (int y = c.y1; y < c.y2 && tipY < 0; ++y)
            for (int x = c.x1; x < c.x2; ++x)
                if (sheet.alpha(x, y) > 128) {
                    tipX = x;
                    tipY = y;
                    break;
                }
        ASSERT_GE(tipY, 0) << c.sheet << ": no pointer drawn";
        EXPECT_LE(tipX - c.x1, 3) << c.sheet;
        EXPECT_LE(tipY - c.y1, 3) << c.sheet;
    }
}

} // namespace
