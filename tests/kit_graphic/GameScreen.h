#ifndef ZIMBREL_TESTS_KIT_GRAPHIC_GAMESCREEN_H
#define ZIMBREL_TESTS_KIT_GRAPHIC_GAMESCREEN_H

#include "kit/KBackEnd.h"
#include "kit/KGraphic.h"
#include "kit/KWindow.h"
#include "tests/harness/Harness.h"
#include "tests/kit_graphic/BoxRecorder.h"
#include "tests/kit_graphic/TargaWriter.h"

#include <gtest/gtest.h>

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
// it), drawing through OpenGL. False unless it offers rectangle textures.
// The processor draws the same scenes without a window (selectBackEnd).
inline bool openGameScreen() {
    static harness::CXvfb server;
    static KWindow window;
    static bool opened = server.ok() && setenv("DISPLAY", server.display().c_str(), 1) == 0 &&
                         setenv("ZIMBREL_RENDERER", "opengl", 1) == 0 &&
                         window.createGameWindow(640, 480, 16, true, "kit_graphic") && KWindow::hasRectangleText;
    KGraphic::setScreenSize(640, 480, 16);
    return opened;
}

// The frame drawn so far, top row first.
class sFrame {
public:
    sFrame() : _pixels(640 * 480) { KGraphic::readBackBuffer(reinterpret_cast<unsigned char *>(_pixels.data())); }
    sRGBA at(int x, int y) const { return _pixels[size_t(y) * 640 + size_t(x)]; }
    bool operator==(const sFrame &o) const { return _pixels == o._pixels; }

private:
    std::vector<sRGBA> _pixels;
};

inline void clearScreen(float r, float g, float b) {
    KGraphic::setClearColor(r, g, b, 1);
    KGraphic::setWorldView(0, 0, 0, 1, true);
}

// What draws a test's scenes: OpenGL with rectangle textures (sized as the
// picture, texel coordinates), OpenGL with power-of-two textures (normalised
// coordinates), as on a driver without the extension, or the processor.
enum class eScreen { GLRectangle, GLPowerOfTwo, Processor };

// Each test runs on the screens it is instantiated with. No test may show a
// message box.
class GameScreenTest : public ::testing::TestWithParam<eScreen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(openGameScreen()) << "the game window with rectangle textures is needed: "
                                      << KWindow::getLastError();
        selectBackEnd(GetParam() == eScreen::Processor ? RENDERER_PROCESSOR : RENDERER_OPENGL);
        KGraphic::setScreenSize(640, 480, 16);
        KWindow::hasRectangleText = rectangles();
        KGraphic::setGraphicQuality(false);
        clearScreen(0, 0, 0);
    }
    void TearDown() override {
        KWindow::hasRectangleText = true;
        KGraphic::setDefaultWorldView();
        selectBackEnd(RENDERER_OPENGL);
        EXPECT_EQ(recordedBoxes(), tBoxes{});
    }
    // Pictures sized as themselves rather than as a power of two.
    static bool rectangles() { return GetParam() != eScreen::GLPowerOfTwo; }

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

inline std::string screenName(const ::testing::TestParamInfo<eScreen> &info) {
    return info.param == eScreen::GLRectangle    ? "RectangleTextures"
           : info.param == eScreen::GLPowerOfTwo ? "PowerOfTwoTextures"
                                                 : "Processor";
}

#define ZIMBREL_GL_SCREENS ::testing::Values(eScreen::GLRectangle, eScreen::GLPowerOfTwo), screenName
#define ZIMBREL_ALL_SCREENS                                                                                            \
    ::testing::Values(eScreen::GLRectangle, eScreen::GLPowerOfTwo, eScreen::Processor), screenName

#endif
