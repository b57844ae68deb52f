// A failed X request is said and passed over, on an X server of the test's own:
// Xlib's own handler would end the program with code 1.
#include "kit/KShutdown.h"
#include "tests/harness/Harness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <string>

namespace {

TEST(Shutdown, AFailedXRequestIsSaidAndPassedOver) {
    harness::CXvfb x(320, 240);
    ASSERT_TRUE(x.ok());
    KShutdown::passOverFailedXRequests();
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
