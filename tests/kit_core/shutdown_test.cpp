// A failed X request is said and passed over, on an X server of the test's own:
// Xlib's own handler would end the program with code 1. SDL's video keeps the
// handler it finds and puts it back when it stops, when its last requests
// (a wake-up message to a window already gone) may still fail.
#include "kit/KShutdown.h"
#include "tests/harness/Harness.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(Shutdown, AFailedXRequestIsSaidAndPassedOver) {
    harness::CXvfb x(320, 240);
    ASSERT_TRUE(x.ok());
    KShutdown::install();
    setenv("DISPLAY", x.display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Display *display = XOpenDisplay(x.display().c_str());
    ASSERT_NE(display, nullptr);
    // A message to a window that is not there (or no longer is): BadWindow.
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    testing::internal::CaptureStderr();
    XSendEvent(display, 0x3ffffff, False, NoEventMask, &event);
    XSync(display, False);
    const std::string said = testing::internal::GetCapturedStderr();
    XCloseDisplay(display);
    EXPECT_NE(said.find("an X request failed and is passed over"), std::string::npos) << said;
}

} // namespace
