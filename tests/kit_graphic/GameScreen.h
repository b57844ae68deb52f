#ifndef ZIMBREL_TESTS_KIT_GRAPHIC_GAMESCREEN_H
#define ZIMBREL_TESTS_KIT_GRAPHIC_GAMESCREEN_H

#include "kit/KGraphic.h"
#include "kit/KWindow.h"
#include "tests/kit_graphic/BoxRecorder.h"
#include "tests/harness/Harness.h"
#include "tests/kit_graphic/TargaWriter.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const sRGBA &c, std::ostream *os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// The game window, opened once per test program on an X server of its own
// (another program's window would take the focus, and the window waits for
// it), drawing into its 640 by 480 offscreen target. False unless it offers
// rectangle textures.
inline bool openGameScreen() {
    static harness::CXvfb server;
    static KWindow window;
    static bool opened = server.ok() && setenv("DISPLAY", server.display().c_str(), 1) == 0 &&
                         window.createGameWindow(640, 480, 16, true, "kit_graphic") && KWindow::hasRectangleText;
    KGraphic::setScreenSize(640, 480, 16);
    return opened;
}

// The frame drawn so far, top row first.
class sFrame {
public:
    sFrame() : _pixels(640 * 480) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    }
    sRGBA at(int x, int y) const { return _pixels[size_t(479 - y) * 640 + size_t(x)]; }
    bool operator==(const sFrame &o) const { return _pixels == o._pixels; }

private:
    std::vector<sRGBA> _pixels;
};

inline void clearScreen(float r, float g, float b) {
    KGraphic::setClearColor(r, g, b, 1);
    KGraphic::setWorldView(0, 0, 0, 1, true);
}

// Each test runs twice: with rectangle textures (sized as the picture, texel
// coordinates) and with power-of-two textures (normalised coordinates), as
// on a driver without the extension. No test may show a message box.
class GameScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(openGameScreen()) << "the game window with rectangle textures is needed: "
                                      << KWindow::getLastError();
        KWindow::hasRectangleText = GetParam();
        KGraphic::setGraphicQuality(false);
        clearScreen(0, 0, 0);
    }
    void TearDown() override {
        KWindow::hasRectangleText = true;
        KGraphic::setDefaultWorldView();
        EXPECT_EQ(recordedBoxes(), tBoxes{});
    }

    std::unique_ptr<KGraphic> picture(int width, int height, int bits, const tPixelFn &pixel, bool alpha = true) {
        const std::string path = _env.path("p.tga");
        writeTarga(path, width, height, bits, pixel);
        auto surface = std::make_unique<KGraphic>();
        EXPECT_TRUE(surface->loadPicture(path.c_str(), alpha, false, true));
        KGraphic::setDefaultWorldView();
        return surface;
    }

    sBoxesAndFolder _env;
};

inline std::string rectangleName(const ::testing::TestParamInfo<bool> &info) {
    return info.param ? "RectangleTextures" : "PowerOfTwoTextures";
}

#endif
