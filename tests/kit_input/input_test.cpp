// Keys and the mouse in a 640 by 480 window, driven with xdotool. No test
// handles the window's events between pressing and reading: what KInput
// reports is the live state (and the presses since the reading before), not
// what the event loop has seen.
#include "tests/kit_input/InputDesk.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

::testing::Environment *const gServer = ::testing::AddGlobalTestEnvironment(new desk::Server);

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk::openGameWindow(true));
        desk::windowOrigin(_left, _top);
        // With no window manager, keys go to the window under the pointer.
        ASSERT_TRUE(desk::movePointerTo(_left + 320, _top + 240));
    }
    int _left = 0;
    int _top = 0;
};

TEST_F(InputTest, HeldKeyReadsDownAndItsNeighbourUp) {
    struct sCase {
        const char *keysym;
        EKeyboardLayout held;
        EKeyboardLayout other;
    };
    // The server's layout is German: Z and Y, and the minus key, sit where a
    // US keyboard has Y, Z and the slash. Modifiers go by their key codes,
    // since xdotool adds the left one when asked for a right one by name.
    const sCase cases[] = {
        {"37", K_VK_L_CONTROL, K_VK_R_CONTROL},
        {"105", K_VK_R_CONTROL, K_VK_L_CONTROL},
        {"50", K_VK_L_SHIFT, K_VK_R_SHIFT},
        {"62", K_VK_R_SHIFT, K_VK_L_SHIFT},
        {"z", K_VK_Z, K_VK_Y},
        {"y", K_VK_Y, K_VK_Z},
        {"minus", K_VK_OEM_MINUS, K_VK_OEM_2},
        {"p", K_VK_P, K_VK_O},
        {"Escape", K_VK_ESCAPE, K_VK_F1},
        {"space", K_VK_SPACE, K_VK_RETURN},
        {"Left", K_VK_LEFT, K_VK_RIGHT},
        {"KP_Enter", K_VK_RETURN, K_VK_SPACE},
        {"7", K_VK_7, K_VK_NUM7},
        {"108", K_VK_MENU, K_VK_LWIN},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.keysym);
        ASSERT_TRUE(desk::xdotool({"keydown", c.keysym}));
        EXPECT_TRUE(desk::eventually([&] { return KInput::isPressed(c.held); }));
        EXPECT_FALSE(KInput::isPressed(c.other));
        ASSERT_TRUE(desk::xdotool({"keyup", c.keysym}));
        EXPECT_TRUE(desk::eventually([&] { return !KInput::isPressed(c.held); }));
    }
}

TEST_F(InputTest, KeypadFiveIsClearWithoutNumLockAndFiveWithIt) {
    struct sCase {
        bool numLock;
        EKeyboardLayout held;
        EKeyboardLayout other;
    };
    for (const sCase &c : {sCase{false, K_VK_CLEAR, K_VK_NUM5}, sCase{true, K_VK_NUM5, K_VK_CLEAR}}) {
        SCOPED_TRACE(c.numLock ? "Num Lock on" : "Num Lock off");
        if (c.numLock) {
            ASSERT_TRUE(desk::xdotool({"key", "Num_Lock"}));
        }
        // keycode 84 is the keypad's middle key, whatever Num Lock makes of it
        ASSERT_TRUE(desk::xdotool({"keydown", "84"}));
        EXPECT_TRUE(desk::eventually([&] { return KInput::isPressed(c.held); }));
        EXPECT_FALSE(KInput::isPressed(c.other));
        ASSERT_TRUE(desk::xdotool({"keyup", "84"}));
        EXPECT_TRUE(desk::eventually([&] { return !KInput::isPressed(c.held); }));
        if (c.numLock) {
            ASSERT_TRUE(desk::xdotool({"key", "Num_Lock"}));
        }
    }
}

TEST_F(InputTest, WaitForKeyReleaseReturnsWhenTheKeyIsUp) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    KInput::waitForKeyRelease(K_VK_P);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50)) << "P is up: at once";

    ASSERT_TRUE(desk::xdotool({"keydown", "p"}));
    ASSERT_TRUE(desk::eventually([] { return KInput::isPressed(K_VK_P); }));
    const pid_t release = desk::start({"xdotool", "sleep", "0.3", "keyup", "p"});
    start = Clock::now();
    KInput::waitForKeyRelease(K_VK_P);
    const auto waited = Clock::now() - start;
    EXPECT_TRUE(desk::finish(release));
    EXPECT_GT(waited, std::chrono::milliseconds(200)) << "held until released";
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_FALSE(KInput::isPressed(K_VK_P));
}

TEST_F(InputTest, MouseReadsGameCoordinatesInsideAndOutsideTheWindow) {
    struct sCase {
        int x, y;
    };
    const sCase cases[] = {{0, 0}, {639, 479}, {320, 240}, {-3, 7}, {650, 490}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ASSERT_TRUE(desk::movePointerTo(_left + c.x, _top + c.y));
        EXPECT_TRUE(desk::eventually([&] { return KInput::getMouseX() == c.x && KInput::getMouseY() == c.y; }))
            << "read " << KInput::getMouseX() << ", " << KInput::getMouseY();
    }
}

TEST_F(InputTest, LeftButtonReadsDownWhileHeld) {
    EXPECT_FALSE(KInput::getLeftButtonState());
    ASSERT_TRUE(desk::xdotool({"mousedown", "1"}));
    EXPECT_TRUE(desk::eventually([] { return KInput::getLeftButtonState(); }));
    ASSERT_TRUE(desk::xdotool({"mouseup", "1"}));
    EXPECT_TRUE(desk::eventually([] { return !KInput::getLeftButtonState(); }));
    ASSERT_TRUE(desk::xdotool({"mousedown", "3"}));
    EXPECT_FALSE(KInput::getLeftButtonState()) << "the right button is not the left";
    ASSERT_TRUE(desk::xdotool({"mouseup", "3"}));
}

// A press whose release comes before the next reading (a key tapped between two
// frames, a touchpad's tap) reads as down at that reading and up from the one
// after, for a key and for the left button; a press already taken is no new one.
TEST_F(InputTest, APressReleasedBeforeTheNextReadingReadsOnceDownThenUp) {
    using namespace std::chrono_literals;
    struct sCase {
        const char *name;
        std::vector<std::string> tap;
        std::function<bool()> down;
    };
    const sCase cases[] = {
        {"P", {"keydown", "p", "keyup", "p"}, [] { return KInput::isPressed(K_VK_P); }},
        {"left button", {"mousedown", "1", "mouseup", "1"}, [] { return KInput::getLeftButtonState(); }},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.down());
        ASSERT_TRUE(desk::xdotool(c.tap));
        std::this_thread::sleep_for(5ms);
        // Each try is a reading moment of its own: the first after the tap has arrived reads it.
        EXPECT_TRUE(desk::eventually(c.down));
        std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(c.down()) << "down for longer than one reading";
    }
    ASSERT_TRUE(desk::xdotool({"keydown", "p", "keyup", "p"}));
    EXPECT_TRUE(desk::eventually([] { return KInput::isNewPress(K_VK_P); }));
    EXPECT_TRUE(KInput::isPressed(K_VK_P));
    EXPECT_FALSE(KInput::isNewPress(K_VK_P)) << "still new once read";
}

// The keys and the button have reading moments of their own: a screen that
// reads the button, then handles its events for longer than a moment (a loaded
// machine), still reads a tapped key once when it reads its keys; and a click
// the same way after the keys.
TEST_F(InputTest, ATapIsReadOnceAfterAReadingOfTheOtherKind) {
    using namespace std::chrono_literals;
    struct sCase {
        const char *name;
        std::vector<std::string> tap;
        std::function<void()> readOther;
        std::function<bool()> down;
    };
    const sCase cases[] = {
        {"P",
         {"keydown", "p", "keyup", "p"},
         [] { KInput::getLeftButtonState(); },
         [] { return KInput::isPressed(K_VK_P); }},
        {"left button",
         {"mousedown", "1", "mouseup", "1"},
         [] { KInput::isPressed(K_VK_O); },
         [] { return KInput::getLeftButtonState(); }},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(desk::xdotool(c.tap));
        std::this_thread::sleep_for(50ms); // the tap has reached the game
        c.readOther();
        std::this_thread::sleep_for(10ms); // the other kind's moment is over
        EXPECT_TRUE(c.down()) << "the tap was lost with the other kind's moment";
        std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(c.down()) << "down for longer than one reading";
    }
}

// A press the window's events bring in the middle of a reading moment, read
// there as held, has been read: the screen that opens next does not take it for
// a new press (the video driver notice's Enter used to wake the menu's focus).
TEST_F(InputTest, APressReadAsHeldIsNoNewPressAfterwards) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(desk::xdotool({"keydown", "p"}));
    ASSERT_TRUE(desk::eventually([] { return KInput::isPressed(K_VK_P); }));
    bool tried = false;
    for (int attempt = 0; attempt < 20 && !tried; ++attempt) {
        std::this_thread::sleep_for(10ms);
        const auto start = std::chrono::steady_clock::now();
        KInput::isPressed(K_VK_O); // begins a reading moment
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.scancode = SDL_GetScancodeFromKey(SDLK_p);
        SDL_PushEvent(&press); // as the event loop brings a press
        const bool held = KInput::isPressed(K_VK_P);
        // A loaded machine may have ended the moment meanwhile: then try again.
        if (std::chrono::steady_clock::now() - start > 3ms) continue;
        tried = true;
        EXPECT_TRUE(held);
        std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(KInput::isNewPress(K_VK_P)) << "a press read as held came back as new";
    }
    EXPECT_TRUE(tried);
    SDL_FlushEvent(SDL_KEYDOWN);
    ASSERT_TRUE(desk::xdotool({"keyup", "p"}));
    EXPECT_TRUE(desk::eventually([] { return !KInput::isPressed(K_VK_P); }));
}

TEST_F(InputTest, OneShowUndoesAnyNumberOfHides) {
    KInput::hidePointer();
    KInput::hidePointer();
    KInput::showPointer();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    KInput::showPointer();
    KInput::showPointer();
    KInput::hidePointer();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    KInput::showPointer();
}

} // namespace
