// What the processor shows in the window when it copies only the pixels that
// changed is what it shows when it copies the whole frame: in a window 1:1,
// and full screen, scaled and smoothed, where a changed pixel reaches the
// window pixels around it. A sprite moves between two frames; the screen after
// the second frame must match, bit for bit, the same frame shown whole. Only
// the changed rectangles are presented, and nothing for a frame that changed
// nothing (the presentations are caught by wrapping SDL's, which the kit
// linked into this program calls).
#include <dlfcn.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "kit/KBackEnd.h"
#include "kit/KGraphic.h"
#include "kit/KWindow.h"
#include "tests/harness/Harness.h"
#include "tests/kit_graphic/TargaWriter.h"

namespace {

// Presentations since the last look: of the whole window, and of rectangles (their area).
int gWholePresented = 0, gRectsPresented = 0;
long gAreaPresented = 0;

} // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window) {
    using tUpdate = int (*)(SDL_Window *);
    static const tUpdate real = reinterpret_cast<tUpdate>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    ++gWholePresented;
    return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count) {
    using tUpdate = int (*)(SDL_Window *, const SDL_Rect *, int);
    static const tUpdate real = reinterpret_cast<tUpdate>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    ++gRectsPresented;
    for (int i = 0; i < count; ++i) gAreaPresented += long(rects[i].w) * rects[i].h;
    return real(window, rects, count);
}

namespace {

void ForgetPresentations() { gWholePresented = gRectsPresented = gAreaPresented = 0; }

struct sScreen {
    const char *name;
    int width, height;
    bool windowed;
};

void PrintTo(const sScreen &screen, std::ostream *os) { *os << screen.name; }

class DamageWindow : public ::testing::TestWithParam<sScreen> {};

TEST_P(DamageWindow, ShowingOnlyTheChangeShowsTheWholeFrame) {
    const sScreen screen = GetParam();
    harness::CXvfb x(screen.width, screen.height);
    ASSERT_TRUE(x.ok());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("ZIMBREL_RENDERER", "processor", 1);
    KWindow window;
    ASSERT_TRUE(window.createGameWindow(640, 480, 16, screen.windowed, "Zimbrel"));

    char pattern[] = "/tmp/zimbrel_damage_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    writeTarga(folder + "/ground.tga", 640, 480, 24, [](int px, int py) {
        return sRGBA{uint8_t(px * 7), uint8_t(py * 5), uint8_t((px ^ py) * 3), 255};
    });
    writeTarga(folder + "/ball.tga", 48, 48, 32, [](int px, int py) {
        const double d = std::hypot(px - 23.5, py - 23.5) / 24.0;
        return sRGBA{250, uint8_t(px * 5), 40, uint8_t(std::max(0.0, 1 - d) * 255)};
    });
    KGraphic ground, ball;
    ASSERT_TRUE(ground.loadPicture((folder + "/ground.tga").c_str(), true, false, true));
    KGraphic::setGraphicQuality(true);
    ASSERT_TRUE(ball.loadPicture((folder + "/ball.tga").c_str(), true, false, true));
    KGraphic::setGraphicQuality(false);

    auto frame = [&](int16_t ballX, int16_t ballY, float turn) {
        KGraphic::setDefaultWorldView();
        ground.blitRect(0, 0, 640, 480, 0, 0);
        ball.blitAlphaRect(0, 0, 48, 48, ballX, ballY);
        ball.blitAlphaRectFx(0, 0, 48, 48, 400, 300, turn, 1.3f, 1);
        KWindow::flipBackBuffer(false);
    };
    frame(100, 100, 0);
    ForgetPresentations();
    frame(100, 100, 0);
    EXPECT_EQ(gWholePresented + gRectsPresented, 0) << "a frame that changed nothing was presented";
    const harness::sImage before = x.screenshot();
    frame(131, 117, 25);
    EXPECT_EQ(gWholePresented, 0);
    EXPECT_EQ(gRectsPresented, 1);
    // Two balls' old and new places, scaled in full screen.
    EXPECT_LT(gAreaPresented, long(screen.width) * screen.height / 8);
    const harness::sImage changed = x.screenshot();
    backEnd().redrawAll();
    ForgetPresentations();
    frame(131, 117, 25);
    EXPECT_EQ(gWholePresented, 1);
    const harness::sImage whole = x.screenshot();
    ASSERT_EQ(changed.rgb.size(), whole.rgb.size());
    EXPECT_NE(before.rgb, changed.rgb);
    size_t differing = 0;
    for (size_t i = 0; i < whole.rgb.size(); ++i) differing += changed.rgb[i] != whole.rgb[i];
    EXPECT_EQ(differing, 0u);
    window.terminate();
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Kit, DamageWindow,
                         ::testing::Values(sScreen{"Window", 1024, 768, true},
                                           sScreen{"FullScreenScaled", 1920, 1080, false}),
                         [](const ::testing::TestParamInfo<sScreen> &info) { return std::string(info.param.name); });

} // namespace
