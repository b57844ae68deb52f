#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "tests/harness/Harness.h"
#include "tests/kit_graphic/TargaWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using harness::CXvfb;
using harness::sColour;
using harness::sImage;
using harness::sRect;

namespace {

std::vector<std::string> gBoxes;
void recordBox(const char *caption, const char *text) { gBoxes.push_back(std::string(caption) + ": " + text); }

// Each test gets its own X server and a game window on it, drawn by each back
// end in turn.
class Window : public ::testing::TestWithParam<ENUM_RENDERER> {
protected:
    void open(int screenWidth, int screenHeight, bool windowed) {
        x = std::make_unique<CXvfb>(screenWidth, screenHeight);
        ASSERT_TRUE(x->ok());
        setenv("DISPLAY", x->display().c_str(), 1);
        setenv("ZIMBREL_RENDERER", GetParam() == RENDERER_OPENGL ? "opengl" : "processor", 1);
        gBoxes.clear();
        KMiscTools::setMessageBoxHook(recordBox);
        window = std::make_unique<KWindow>();
        ASSERT_TRUE(window->createGameWindow(640, 480, 16, windowed, "Zimbrel")) << KWindow::getLastError();
        EXPECT_EQ(KWindow::getRenderer(), GetParam());
        EXPECT_TRUE(gBoxes.empty()) << gBoxes.front();
    }
    void TearDown() override {
        quadrants.reset();
        pattern.reset();
        patch.reset();
        window.reset();
        KWindow::setWindowScale(1);
        unsetenv("ZIMBREL_RENDERER");
        KMiscTools::setMessageBoxHook(nullptr);
    }

    std::string xWindow() const { return x->waitWindow("^Zimbrel$"); }

    // Four quadrants of the game space in four colours, drawn into the frame.
    void drawQuadrants() {
        if (!quadrants) {
            const std::string path = "quadrants_" + std::to_string(getpid()) + ".tga";
            writeTarga(path, 640, 480, 24, [](int px, int py) {
                return py < 240 ? (px < 320 ? sRGBA{255, 0, 0, 255} : sRGBA{0, 255, 0, 255})
                                : (px < 320 ? sRGBA{0, 0, 255, 255} : sRGBA{255, 255, 255, 255});
            });
            quadrants = std::make_unique<KGraphic>();
            ASSERT_TRUE(quadrants->loadPicture(path.c_str(), true, false, true));
            std::remove(path.c_str());
        }
        KGraphic::setDefaultWorldView();
        quadrants->blitRect(0, 0, 640, 480, 0, 0);
    }

    // A picture of its own loaded from a Targa file made for it.
    static std::unique_ptr<KGraphic> picture(const char *name, int width, int height, const tPixelFn &pixel) {
        const std::string path = std::string(name) + "_" + std::to_string(getpid()) + ".tga";
        writeTarga(path, width, height, 24, pixel);
        auto loaded = std::make_unique<KGraphic>();
        const bool ok = loaded->loadPicture(path.c_str(), true, false, true);
        std::remove(path.c_str());
        EXPECT_TRUE(ok) << name;
        return ok ? std::move(loaded) : nullptr;
    }

    // The game space in a pattern where every pixel differs from its
    // neighbours, so that a picture scaled off by a pixel, or smoothed, shows.
    static sRGBA patternAt(int px, int py) {
        return sRGBA{uint8_t(px * 37), uint8_t(py * 53), uint8_t((px + py) % 2 ? 255 : 0), 255};
    }
    void drawPattern() {
        if (!pattern) pattern = picture("pattern", 640, 480, patternAt);
        ASSERT_TRUE(pattern);
        KGraphic::setDefaultWorldView();
        pattern->blitRect(0, 0, 640, 480, 0, 0);
    }
    // A 3 by 3 grey patch drawn over the pattern with its top-left at (x, y).
    void drawPatch(int x, int y) {
        if (!patch) patch = picture("patch", 3, 3, [](int, int) { return sRGBA{128, 128, 128, 255}; });
        ASSERT_TRUE(patch);
        patch->blitRect(0, 0, 3, 3, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }

    // The window's pixels in r (inside the window) against the game pixels
    // they show at this scale: how many differ.
    int wrongPixels(const sImage &shot, const sRect &window, const sRect &r, int scale,
                    const std::function<sRGBA(int, int)> &game) const {
        int wrong = 0;
        for (int wy = r.y; wy < r.y + r.h; ++wy) {
            for (int wx = r.x; wx < r.x + r.w; ++wx) {
                const sRGBA want = game(wx / scale, wy / scale);
                const sColour got = shot.at(window.x + wx, window.y + wy);
                wrong += got.r != want.r || got.g != want.g || got.b != want.b;
            }
        }
        return wrong;
    }

    // The window's place: the game space `scale` times, centred on the
    // screen, showing the whole pattern exactly.
    sRect expectPatternShownAt(int scale) const {
        sRect r{0, 0, 0, 0};
        EXPECT_TRUE(x->geometry(xWindow(), r));
        EXPECT_EQ(r.w, 640 * scale);
        EXPECT_EQ(r.h, 480 * scale);
        EXPECT_EQ(r.x, (x->width() - r.w) / 2);
        EXPECT_EQ(r.y, (x->height() - r.h) / 2);
        EXPECT_EQ(wrongPixels(x->screenshot(), r, sRect{0, 0, r.w, r.h}, scale, patternAt), 0);
        return r;
    }

    std::unique_ptr<CXvfb> x;
    std::unique_ptr<KWindow> window;
    std::unique_ptr<KGraphic> quadrants;
    std::unique_ptr<KGraphic> pattern;
    std::unique_ptr<KGraphic> patch;
};

std::string rendererName(const ::testing::TestParamInfo<ENUM_RENDERER> &info) {
    return info.param == RENDERER_OPENGL ? "OpenGL" : "Processor";
}

const sColour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// A pointer at window pixel (wx, wy) and the game pixel it must map to.
struct sMapped {
    int wx, wy, gx, gy;
};
void expectPointerMaps(std::initializer_list<sMapped> points) {
    for (const sMapped &p : points) {
        int gx, gy;
        KWindow::windowToGame(p.wx, p.wy, gx, gy);
        EXPECT_EQ(gx, p.gx) << p.wx << "," << p.wy;
        EXPECT_EQ(gy, p.gy) << p.wx << "," << p.wy;
    }
}

// Every measurement must keep the minimum. The upper bounds only say that no
// more than that is waited, and a loaded machine may delay any one try, so
// they judge the quickest of a few.
const int kTries = 5;

TEST_P(Window, PresentationsKeepAtLeast14Milliseconds) {
    open(1024, 768, true);
    // Gap = time the game spends between two presentations.
    for (uint32_t gap : {0u, 5u, 13u}) {
        double quickest = 1e9;
        for (int i = 0; i < kTries; ++i) {
            KWindow::flipBackBuffer(true);
            const int64_t first = KWindow::getPresentationNanoseconds();
            SDL_Delay(gap);
            KWindow::flipBackBuffer(true);
            // Real milliseconds, not whole ones: 13.2 would not do.
            const double between = double(KWindow::getPresentationNanoseconds() - first) / 1e6;
            EXPECT_GE(between, 14.0) << "gap " << gap;
            quickest = std::min(quickest, between);
        }
        EXPECT_LE(quickest, 25.0) << "gap " << gap;
    }
    // A frame that took longer than that is not held back.
    double quickest = 1e9;
    for (int i = 0; i < kTries; ++i) {
        KWindow::flipBackBuffer(true);
        SDL_Delay(20);
        double called = KMiscTools::getPreciseMilliseconds();
        KWindow::flipBackBuffer(true);
        quickest = std::min(quickest, KMiscTools::getPreciseMilliseconds() - called);
    }
    EXPECT_LE(quickest, 10.0);
}

TEST_P(Window, WindowedShowsTheGameSpaceOneToOne) {
    open(1024, 768, true);
    EXPECT_FALSE(KWindow::getAccelerationCap()) << "Xvfb draws with a software renderer";
    drawQuadrants();
    KWindow::flipBackBuffer(true);
    KWindow::flipBackBuffer(true);
    sRect r;
    ASSERT_TRUE(x->geometry(xWindow(), r));
    EXPECT_EQ(r.x, (1024 - 640) / 2);
    EXPECT_EQ(r.y, (768 - 480) / 2);
    sImage shot = x->screenshot();
    EXPECT_EQ(shot.shareNear(sRect{r.x, r.y, 320, 240}, kRed, 0), 1.0);
    EXPECT_EQ(shot.shareNear(sRect{r.x + 320, r.y, 320, 240}, kGreen, 0), 1.0);
    EXPECT_EQ(shot.shareNear(sRect{r.x, r.y + 240, 320, 240}, kBlue, 0), 1.0);
    EXPECT_EQ(shot.shareNear(sRect{r.x + 320, r.y + 240, 320, 240}, kWhite, 0), 1.0);

    expectPointerMaps({{17, 401, 17, 401}});
}

// Full screen on screens of several shapes: the game space as large as fits,
// centred, with black bars on the two other sides.
TEST_P(Window, FullScreenScalesWithAspectKept) {
    const struct {
        int screenW, screenH;
        sRect view; // where the 640 by 480 game space lands
    } screens[] = {
        {1280, 1024, {0, 32, 1280, 960}}, // exact double, bars above and below
        {1000, 600, {100, 0, 800, 600}},  // 1.25 times, bars left and right
    };
    for (const auto &s : screens) {
        SCOPED_TRACE(std::to_string(s.screenW) + "x" + std::to_string(s.screenH));
        open(s.screenW, s.screenH, false);
        drawQuadrants();
        KWindow::flipBackBuffer(true);
        KWindow::flipBackBuffer(true);
        sImage shot = x->screenshot();
        const sRect &v = s.view;
        int hw = v.w / 2, hh = v.h / 2;
        // Quadrant insides, away from the smoothed seams.
        EXPECT_EQ(shot.shareNear(sRect{v.x + 2, v.y + 2, hw - 4, hh - 4}, kRed), 1.0);
        EXPECT_EQ(shot.shareNear(sRect{v.x + hw + 2, v.y + 2, hw - 4, hh - 4}, kGreen), 1.0);
        EXPECT_EQ(shot.shareNear(sRect{v.x + 2, v.y + hh + 2, hw - 4, hh - 4}, kBlue), 1.0);
        EXPECT_EQ(shot.shareNear(sRect{v.x + hw + 2, v.y + hh + 2, hw - 4, hh - 4}, kWhite), 1.0);
        // The bars.
        if (v.y > 0) {
            EXPECT_EQ(shot.shareNear(sRect{0, 0, s.screenW, v.y}, kBlack, 0), 1.0);
            EXPECT_EQ(shot.shareNear(sRect{0, v.y + v.h, s.screenW, s.screenH - v.y - v.h}, kBlack, 0), 1.0);
        }
        if (v.x > 0) {
            EXPECT_EQ(shot.shareNear(sRect{0, 0, v.x, s.screenH}, kBlack, 0), 1.0);
            EXPECT_EQ(shot.shareNear(sRect{v.x + v.w, 0, s.screenW - v.x - v.w, s.screenH}, kBlack, 0), 1.0);
        }
        // Pointer positions map back through the same scaling.
        expectPointerMaps({
            {v.x, v.y, 0, 0},
            {v.x + v.w - 1, v.y + v.h - 1, 639, 479},
            {v.x + hw, v.y + hh, 320, 240},
            {v.x - 1, v.y - 1, -1, -1},
        });
        quadrants.reset();
        window.reset();
    }
}

// At 2 and 3 times, each game pixel is a square of window pixels, exactly
// (no smoothing, nothing off by a pixel), the window centred at that size; a
// small change the processor shows on its own lands on its squares too; the
// pointer maps back through the same scale.
TEST_P(Window, AScaledWindowShowsEveryGamePixelAsASquare) {
    for (int scale : {2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        KWindow::setWindowScale(scale);
        open(2048, 1536, true);
        EXPECT_EQ(KWindow::getWindowScale(), scale);
        EXPECT_EQ(KWindow::largestWindowScale(), 3);
        drawPattern();
        KWindow::flipBackBuffer(true);
        KWindow::flipBackBuffer(true);
        const sRect r = expectPatternShownAt(scale);

        // The patch at (101, 77), then moved a pixel on: the frame before
        // compared, only the changed boxes are drawn and shown again.
        for (int at : {101, 102}) {
            drawPattern();
            drawPatch(at, 77);
            KWindow::flipBackBuffer(true);
        }
        const auto patched = [](int px, int py) {
            return px >= 102 && px < 105 && py >= 77 && py < 80 ? sRGBA{128, 128, 128, 255} : patternAt(px, py);
        };
        EXPECT_EQ(
            wrongPixels(x->screenshot(), r, sRect{96 * scale, 72 * scale, 16 * scale, 14 * scale}, scale, patched), 0);

        expectPointerMaps({
            {0, 0, 0, 0},
            {scale - 1, scale - 1, 0, 0},
            {scale, 2 * scale, 1, 2},
            {640 * scale - 1, 480 * scale - 1, 639, 479},
            {-1, -1, -1, -1},
        });
        pattern.reset();
        patch.reset();
        window.reset();
    }
}

// The scale asked for in play: the window takes it between two frames,
// centred, the next frame drawn at it (OpenGL's software driver drawing
// straight into the window at 1:1 and into its offscreen picture scaled); a
// scale the screen cannot hold is the largest it can.
TEST_P(Window, TheScaleChangesBetweenTwoFrames) {
    open(1280, 1024, true);
    EXPECT_EQ(KWindow::largestWindowScale(), 2);
    for (int scale : {2, 1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        KWindow::setWindowScale(scale);
        for (int frame = 0; frame < 3; ++frame) {
            drawPattern();
            KWindow::flipBackBuffer(true);
        }
        const int shown = std::min(scale, 2);
        EXPECT_EQ(KWindow::getWindowScale(), shown);
        expectPatternShownAt(shown);
        expectPointerMaps({{640 * shown - 1, 2 * shown, 639, 2}});
    }
}

// Full screen fills the screen whatever the scale, and offers none.
TEST_P(Window, FullScreenTakesNoScale) {
    KWindow::setWindowScale(2);
    open(1280, 1024, false);
    EXPECT_EQ(KWindow::largestWindowScale(), 0);
    drawQuadrants();
    KWindow::flipBackBuffer(true);
    KWindow::flipBackBuffer(true);
    sRect r;
    ASSERT_TRUE(x->geometry(xWindow(), r));
    EXPECT_EQ(r.w, 1280);
    EXPECT_EQ(r.h, 1024);
    expectPointerMaps({{0, 32, 0, 0}});
}

TEST_P(Window, BarsLeaveTheGamesClearColourAlone) {
    open(1280, 1024, false);
    KGraphic::setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    for (int frame = 0; frame < 3; ++frame) {
        KGraphic::setWorldView(0, 0, 0, 1, true);
        KWindow::flipBackBuffer(true);
    }
    EXPECT_EQ(x->screenshot().shareNear(sRect{0, 32, 1280, 960}, kBlue, 0), 1.0);
}

TEST_P(Window, CloseRequestSetsQuitAndKeepsTheWindow) {
    open(1024, 768, true);
    EXPECT_FALSE(KWindow::isQuit());
    ASSERT_TRUE(x->closeWindow(xWindow()));
    for (int frame = 0; frame < 20 && !KWindow::isQuit(); ++frame) KWindow::flipBackBuffer(true);
    EXPECT_TRUE(KWindow::isQuit());
    EXPECT_NE(KWindow::getWindowHandle(), nullptr);
    EXPECT_FALSE(x->findWindows("^Zimbrel$").empty());
}

TEST_P(Window, PresentationWaitsWhileAnotherWindowHasTheFocus) {
    open(1024, 768, true);
    std::string game = xWindow();
    SDL_Window *other = SDL_CreateWindow("Other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr);
    uint32_t quickestNext = UINT32_MAX;
    for (int i = 0; i < 3; ++i) {
        // The focus goes to another window and comes back in half a second, from outside.
        SDL_SetWindowInputFocus(other);
        pid_t helper = harness::spawn({"xdotool", "sleep", "0.5", "windowfocus", game}, {x->displayEnv()});
        ASSERT_GT(helper, 0);
        uint32_t before = KMiscTools::getMilliseconds();
        for (int frame = 0; frame < 10; ++frame) KWindow::flipBackBuffer(true);
        uint32_t elapsed = KMiscTools::getMilliseconds() - before;
        // Ten frames take about 140 ms; the wait for the focus adds the rest.
        EXPECT_GE(elapsed, 450u);
        EXPECT_LT(elapsed, 3000u);
        uint32_t called = KMiscTools::getMilliseconds();
        KWindow::flipBackBuffer(false);
        quickestNext = std::min(quickestNext, KMiscTools::getMilliseconds() - called);
        int status;
        waitpid(helper, &status, 0);
    }
    // Time spent waiting is not made up: the next frame is not held back.
    EXPECT_LE(quickestNext, 16u);
    SDL_DestroyWindow(other);
}

TEST_P(Window, WithoutWaitingForFocusFramesGoOn) {
    open(1024, 768, true);
    SDL_Window *other = SDL_CreateWindow("Other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr);
    SDL_SetWindowInputFocus(other);
    uint32_t before = KMiscTools::getMilliseconds();
    for (int frame = 0; frame < 10; ++frame) KWindow::flipBackBuffer(false);
    // About 140 ms; a wait for the focus would never end here.
    EXPECT_LT(KMiscTools::getMilliseconds() - before, 3000u);
    SDL_DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(Kit, Window, ::testing::Values(RENDERER_OPENGL, RENDERER_PROCESSOR), rendererName);

// A desktop that does not answer is reported, not replaced by SDL's stand-in
// that draws nowhere (the game would run unseen).
TEST(WindowWithoutDesktop, ADisplayThatDoesNotAnswerIsReported) {
    setenv("DISPLAY", ":65535", 1);
    KWindow window;
    EXPECT_FALSE(window.createGameWindow(640, 480, 16, true, "Zimbrel"));
    EXPECT_EQ(KWindow::getWindowHandle(), nullptr);
    EXPECT_STRNE(KWindow::getLastError(), "");
}

} // namespace
