// Frames reach the screen at least 14 ms apart however long the game took
// between them: a frame that comes late (a busy machine) is not followed by a
// hurried one, on either back end. The presentations are caught by wrapping
// SDL_GL_SwapWindow and SDL_UpdateWindowSurface(Rects), which the kit linked into this
// program calls, and each is timed by the kit's own reading of the clock just
// before it, which a preemption between the two cannot move.
#include <dlfcn.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/KGraphic.h"
#include "kit/KWindow.h"
#include "tests/harness/Harness.h"

namespace {
std::vector<int64_t> gSwaps;
} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window *window) {
    using tSwap = void (*)(SDL_Window *);
    static const tSwap real = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    gSwaps.push_back(KWindow::getPresentationNanoseconds());
    real(window);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window) {
    using tUpdate = int (*)(SDL_Window *);
    static const tUpdate real = reinterpret_cast<tUpdate>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    gSwaps.push_back(KWindow::getPresentationNanoseconds());
    return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count) {
    using tUpdate = int (*)(SDL_Window *, const SDL_Rect *, int);
    static const tUpdate real = reinterpret_cast<tUpdate>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    gSwaps.push_back(KWindow::getPresentationNanoseconds());
    return real(window, rects, count);
}

class Pacing : public ::testing::TestWithParam<const char *> {};

TEST_P(Pacing, NoTwoFramesReachTheScreenLessThan14MsApart) {
    harness::CXvfb x(1024, 768);
    ASSERT_TRUE(x.ok());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("ZIMBREL_RENDERER", GetParam(), 1);
    KWindow window;
    ASSERT_TRUE(window.createGameWindow(640, 480, 16, true, "Zimbrel"));
    gSwaps.clear();
    // The game's own time before each presentation: on time, then late frames
    // (20 and 30 ms) each followed by quick ones.
    // Every frame differs from the one before, so that the processor presents each.
    float red = 0;
    for (int gap : {0, 5, 13, 20, 0, 0, 30, 2, 13, 0, 25, 0}) {
        red = 1 - red;
        KGraphic::setClearColor(red, 0, 0, 1);
        KGraphic::setWorldView(0, 0, 0, 1, true);
        SDL_Delay(gap);
        KWindow::flipBackBuffer(true);
    }
    ASSERT_EQ(gSwaps.size(), 12u);
    for (size_t i = 1; i < gSwaps.size(); ++i) {
        EXPECT_GE(gSwaps[i] - gSwaps[i - 1], 14000000) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, Pacing, ::testing::Values("opengl", "processor"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
