// The mouse in a full-screen game: the 1280 by 1024 desktop shows the game
// space scaled twice, 1280 by 960, between bars of 32 pixels above and below.
#include "tests/kit_input/InputDesk.h"

namespace {

::testing::Environment *const gServer = ::testing::AddGlobalTestEnvironment(new desk::Server);

TEST(FullScreenInputTest, MouseIsMappedThroughTheScaling) {
    ASSERT_TRUE(desk::openGameWindow(false));
    struct sCase {
        int desktopX, desktopY, x, y;
    };
    const sCase cases[] = {
        {0, 32, 0, 0}, {1279, 991, 639, 479}, {640, 512, 320, 240}, {1, 33, 0, 0}, {0, 31, 0, -1}, {5, 1023, 2, 495},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopX << ", " << c.desktopY);
        ASSERT_TRUE(desk::movePointerTo(c.desktopX, c.desktopY));
        EXPECT_TRUE(desk::eventually([&] { return KInput::getMouseX() == c.x && KInput::getMouseY() == c.y; }))
            << "read " << KInput::getMouseX() << ", " << KInput::getMouseY();
    }
}

} // namespace
