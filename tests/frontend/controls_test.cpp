// The controls screen with the keys and a pad: a cell takes the next key or
// button, the other player's key is refused, Escape cancels, Defaults restores.
#include "tests/frontend/frontend_fixture.h"

#include "frontend/bindings.h"
#include "frontend/controls.h"

#include <map>
#include <vector>

namespace {

// Input by frame of the screen: a key or a pad button held for three frames.
struct sPress {
    size_t frame;
    int key;    // EKeyboardLayout, or -1
    int button; // EPadButton on pad 1, or -1
};
std::vector<sPress> gPresses;
size_t gFrame = 0;

bool HeldNow(const sPress &p) { return gFrame >= p.frame && gFrame < p.frame + 3; }

void RunScreen(std::vector<sPress> presses) {
    gPresses = std::move(presses);
    gFrame = 0;
    fake::keyDown = [](EKeyboardLayout key) {
        for (const sPress &p : gPresses)
            if (p.key == key && HeldNow(p)) return true;
        return false;
    };
    fake::padConnected[0] = true;
    fake::padDown = [](int pad, EPadButton button) {
        for (const sPress &p : gPresses)
            if (pad == 0 && p.button == button && HeldNow(p)) return true;
        return false;
    };
    fake::onPresent = [](size_t n) {
        gFrame = n;
        if (n > 3000) fake::quit = true;
    };
    DoTheControls();
    fake::onPresent = nullptr;
}

sPress Key(size_t frame, EKeyboardLayout key) { return {frame, key, -1}; }
sPress Button(size_t frame, EPadButton button) { return {frame, -1, button}; }

class ControlsScreen : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        gControls = DefaultControls();
        static int visit = 0;
        Mouse(-20 - ++visit, -20, false); // a pointer move hides a focus left from before
    }
};

// The table rests from frame 33; each step below is six frames after the last.
// Down wakes the focus on player 1's turn keys; Enter waits for a key.
TEST_F(ControlsScreen, EnterThenAKeyBindsItAndEscapeLeaves) {
    RunScreen({Key(40, K_VK_DOWN), Key(46, K_VK_RETURN), Key(52, K_VK_K), Key(70, K_VK_ESCAPE)});
    EXPECT_FALSE(fake::quit);
    const sMoveBinding &turn = gControls.players[0][MOVE_TURN];
    EXPECT_EQ(turn.keys[0], K_VK_K);
    EXPECT_EQ(turn.keys[1], kUnbound);
    EXPECT_EQ(gDecaloScroll, 640);
}

TEST_F(ControlsScreen, TheOtherPlayersKeyIsRefusedAndEscapeCancelsTheWait) {
    // Player 1's turn keys: Up is player 2's. Then Escape cancels a wait and the
    // next Escape leaves.
    RunScreen({Key(40, K_VK_DOWN), Key(46, K_VK_RETURN), Key(52, K_VK_UP), Key(58, K_VK_RETURN), Key(64, K_VK_ESCAPE),
               Key(70, K_VK_J), Key(90, K_VK_ESCAPE)});
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(FormatControls(gControls), FormatControls(DefaultControls()));
    EXPECT_GT(gFrame, 90u) << "the first Escape only cancelled";
}

// Right to player 1's pad column; A waits, B is the new turn (and A goes to B's
// old place, the turn back). Down five times to the delay: off, 120, 170, back
// to 120, then 170 and 230.
TEST_F(ControlsScreen, APadButtonBindsAndTheDelayStepsThroughItsChoices) {
    std::vector<sPress> presses = {Key(40, K_VK_DOWN), Key(46, K_VK_RIGHT), Button(52, PAD_A), Button(58, PAD_B)};
    size_t f = 64;
    for (int i = 0; i < 5; ++i, f += 6) presses.push_back(Key(f, K_VK_DOWN));
    for (EKeyboardLayout k : {K_VK_RIGHT, K_VK_RIGHT, K_VK_LEFT, K_VK_RIGHT, K_VK_RIGHT}) {
        presses.push_back(Key(f, k));
        f += 6;
    }
    presses.push_back(Button(f, PAD_BACK));
    RunScreen(presses);
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(gControls.players[0][MOVE_TURN].buttons[0], PAD_B);
    EXPECT_EQ(gControls.players[0][MOVE_TURN_BACK].buttons[0], PAD_A);
    EXPECT_EQ(gControls.handling[0].repeatDelayMs, 230);
}

// Player 2's column, down past the keys to the handling rows: the preset row to
// MODERN, then the line below it hands the keys alone to player 1.
TEST_F(ControlsScreen, TheKeysReachEachPlayersHandlingAndWhosKeysPlayAlone) {
    std::vector<sPress> presses = {Key(40, K_VK_DOWN), Key(46, K_VK_RIGHT), Key(52, K_VK_RIGHT)};
    size_t f = 58;
    // Four more rows of keys, then the five handling rows down to the preset.
    for (int i = 0; i < 9; ++i, f += 6) presses.push_back(Key(f, K_VK_DOWN));
    for (EKeyboardLayout k : {K_VK_RIGHT, K_VK_DOWN, K_VK_LEFT}) {
        presses.push_back(Key(f, k));
        f += 6;
    }
    presses.push_back(Key(f + 6, K_VK_ESCAPE));
    RunScreen(presses);
    EXPECT_FALSE(fake::quit);
    EXPECT_TRUE(gControls.handling[1] == PresetHandling(PRESET_MODERN));
    EXPECT_TRUE(gControls.handling[0] == PresetHandling(PRESET_DESIGN));
    EXPECT_EQ(gControls.alone, 0);
}

} // namespace
