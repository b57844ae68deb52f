// Which keys and pad buttons steer which well, rebinding them, and the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/bindings.h"
#include "kit/KMiscTools.h"
#include "tests/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// The mask of a player's keys while exactly this key is held.
uint8_t MaskFor(const sControls &c, int player, EKeyboardLayout key) {
    // The lambda stands in for the keyboard: KeysHeld asks it about the keys it is interested in,
    // and just this one answers yes.
    return KeysHeld(c, player, [key](EKeyboardLayout k) { return k == key; });
}

// Both the pad number and the button must match, so a lookup on the wrong pad yields 0.
uint8_t MaskForButton(const sControls &c, int pad, EPadButton button) {
    return ButtonsHeld(c, pad, [=](int p, EPadButton b) { return p == pad && b == button; });
}

// Bit n belongs to the move numbered n in ENUM_MOVE, so MOVE_DOWN, number 3, gives 8. Renumbering
// the moves would make these tests fail.
constexpr uint8_t kTurn = 1, kLeft = 2, kRight = 4, kDown = 8, kTurnBack = 16;

// The game's two key sets as they always were, and the new turn the other way
// on Up and S, which no other move of either set uses.
TEST(Bindings, DefaultsAreTheGamesKeySetsWithTheNewTurnApart) {
    const sControls c = DefaultControls();
    struct {
        EKeyboardLayout key;
        uint8_t player1, player2;
    } cases[] = {
        {K_VK_SPACE, 0, kTurn}, {K_VK_R_CONTROL, 0, kTurn}, {K_VK_LEFT, 0, kLeft},      {K_VK_RIGHT, 0, kRight},
        {K_VK_DOWN, 0, kDown},  {K_VK_UP, 0, kTurnBack},    {K_VK_L_CONTROL, kTurn, 0}, {K_VK_L_SHIFT, kTurn, 0},
        {K_VK_Z, kLeft, 0},     {K_VK_C, kRight, 0},        {K_VK_X, kDown, 0},         {K_VK_S, kTurnBack, 0},
        {K_VK_P, 0, 0},         {K_VK_RETURN, 0, 0},        {K_VK_ESCAPE, 0, 0},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(MaskFor(c, 0, k.key), k.player1) << KeyFileName(k.key);
        EXPECT_EQ(MaskFor(c, 1, k.key), k.player2) << KeyFileName(k.key);
    }
    EXPECT_EQ(c.handling[0].repeatDelayMs, 0);
    // Each pad: A turns, B turns back, the d-pad and the left stick slide and drop.
    for (int pad = 0; pad < 2; ++pad) {
        const std::pair<EPadButton, uint8_t> buttons[] = {
            {PAD_A, kTurn},          {PAD_B, kTurnBack},       {PAD_DPAD_LEFT, kLeft},
            {PAD_STICK_LEFT, kLeft}, {PAD_DPAD_RIGHT, kRight}, {PAD_STICK_RIGHT, kRight},
            {PAD_DPAD_DOWN, kDown},  {PAD_STICK_DOWN, kDown},  {PAD_START, 0},
            {PAD_BACK, 0},           {PAD_DPAD_UP, 0},
        };
        for (const auto &[button, mask] : buttons)
            EXPECT_EQ(MaskForButton(c, pad, button), mask) << PadButtonName(button);
        EXPECT_EQ(ButtonsHeld(c, pad, [pad](int p, EPadButton b) { return p != pad && b == PAD_A; }), 0);
    }
}

// Each row starts from fresh defaults, so an earlier binding cannot affect a later one. A key is
// refused if the other player holds it in either slot, or if the game keeps it for itself.
TEST(Bindings, BindingRefusesTheOtherPlayersKeyAndSwapsWithinOnesOwn) {
    struct {
        const char *name;
        int player;
        ENUM_MOVE move;
        EKeyboardLayout key;
        ENUM_BIND result;
    } cases[] = {
        {"a free key", 1, MOVE_TURN, K_VK_K, BIND_DONE},
        {"the other player's", 1, MOVE_LEFT, K_VK_Z, BIND_TAKEN},
        {"the other player's second turn key", 0, MOVE_DOWN, K_VK_R_CONTROL, BIND_TAKEN},
        {"Escape leaves the match", 0, MOVE_TURN, K_VK_ESCAPE, BIND_RESERVED},
        {"P pauses", 1, MOVE_DOWN, K_VK_P, BIND_RESERVED},
        {"one's own left key on down", 1, MOVE_DOWN, K_VK_LEFT, BIND_DONE},
    };
    for (const auto &c : cases) {
        sControls controls = DefaultControls();
        const sControls before = controls;
        EXPECT_EQ(BindKey(controls, c.player, c.move, c.key), c.result) << c.name;
        if (c.result != BIND_DONE) {
            // The controls are compared through their file text, which covers both players, the
            // pads and the delay at once.
            EXPECT_EQ(FormatControls(controls), FormatControls(before)) << c.name << ": nothing changes";
            continue;
        }
        // The whole mask is compared, not one bit: had Left stayed on its old move as well as
        // Down, the mask would be 2 + 8 = 10 instead of 8.
        EXPECT_EQ(MaskFor(controls, c.player, c.key), 1u << c.move) << c.name;
    }
    // Down takes Left from the same player; Left gets Down's old key.
    sControls controls = DefaultControls();
    ASSERT_EQ(BindKey(controls, 1, MOVE_DOWN, K_VK_LEFT), BIND_DONE);
    EXPECT_EQ(MaskFor(controls, 1, K_VK_LEFT), kDown);
    EXPECT_EQ(MaskFor(controls, 1, K_VK_DOWN), kLeft);
    // A new turn key replaces both of the old ones.
    ASSERT_EQ(BindKey(controls, 1, MOVE_TURN, K_VK_K), BIND_DONE);
    EXPECT_EQ(MaskFor(controls, 1, K_VK_SPACE), 0);
    EXPECT_EQ(MaskFor(controls, 1, K_VK_R_CONTROL), 0);

    EXPECT_EQ(BindButton(controls, 0, MOVE_TURN, PAD_START), BIND_RESERVED);
    EXPECT_EQ(BindButton(controls, 0, MOVE_TURN, PAD_BACK), BIND_RESERVED);
    ASSERT_EQ(BindButton(controls, 0, MOVE_TURN, PAD_B), BIND_DONE);
    EXPECT_EQ(MaskForButton(controls, 0, PAD_B), kTurn);
    EXPECT_EQ(MaskForButton(controls, 0, PAD_A), kTurnBack) << "the two buttons changed places";
    // Pad 0 already turns with B at this point. Unlike the keys, which both players share, the
    // same button may serve on each pad.
    EXPECT_EQ(BindButton(controls, 1, MOVE_DOWN, PAD_B), BIND_DONE) << "the pads are apart";
    EXPECT_EQ(MaskForButton(controls, 1, PAD_B), kDown);
}

// Collects each complaint ParseControls passes to its callback, so the size of the result is the
// number of reports; the controls themselves come back through out.
std::vector<std::string> Reports(const std::string &text, sControls &out) {
    std::vector<std::string> said;
    out = ParseControls(text, [&said](const std::string &s) { said.push_back(s); });
    return said;
}

TEST(ControlsFile, WhatIsWrittenReadsBackTheSame) {
    sControls c = DefaultControls();
    ASSERT_EQ(BindKey(c, 0, MOVE_TURN_BACK, K_VK_OEM_1), BIND_DONE);
    ASSERT_EQ(BindButton(c, 1, MOVE_LEFT, PAD_LEFT_SHOULDER), BIND_DONE);
    c.players[1][MOVE_DOWN].keys[0] = kUnbound;
    c.handling[0].repeatDelayMs = 170;
    sControls back;
    EXPECT_TRUE(Reports(FormatControls(c), back).empty());
    EXPECT_EQ(FormatControls(back), FormatControls(c));
    EXPECT_EQ(back.handling[0].repeatDelayMs, 170);
    EXPECT_TRUE(Reports("", back).empty());
    EXPECT_EQ(FormatControls(back), FormatControls(DefaultControls()));
}

// Each line that cannot be read is said once and leaves its move's default;
// the lines around it are still read.
TEST(ControlsFile, BadLinesAreSaidOnceAndDefaulted) {
    struct {
        const char *name;
        std::string text;
        size_t reports;
        EKeyboardLayout key; // held: player 2's mask
        uint8_t mask;
    } cases[] = {
        {"good", "[player2]\nturn = K\n", 0, K_VK_K, kTurn},
        {"unknown key", "[player2]\nturn = BANANA\nleft = J\n", 1, K_VK_SPACE, kTurn},
        {"the line after it still counts", "[player2]\nturn = BANANA\nleft = J\n", 1, K_VK_J, kLeft},
        {"three keys", "[player2]\nleft = J, K, L\n", 1, K_VK_LEFT, kLeft},
        {"lower case", "[player2]\nleft = j\n", 1, K_VK_LEFT, kLeft},
        {"not a line", "[player2]\nthis is no setting\nleft = J\n", 1, K_VK_J, kLeft},
        {"the other player's key", "[player2]\nleft = Z\n", 1, K_VK_Z, 0},
        {"escape", "[player2]\nturn = ESCAPE, K\n", 1, K_VK_K, kTurn},
        {"bad pad button", "[player2]\npad_left = TRIANGLE\n", 1, K_VK_LEFT, kLeft},
        {"bad delay", "[play]\nrepeat_delay_ms = soon\n", 1, K_VK_LEFT, kLeft},
        {"delay out of range", "[play]\nrepeat_delay_ms = 99999\n", 1, K_VK_LEFT, kLeft},
        {"none", "[player2]\nturn = NONE\n", 0, K_VK_SPACE, 0},
        {"a zero byte costs its line alone", std::string("[player2]\nturn = K\n") + '\0' + "x\nleft = J\n", 1, K_VK_J,
         kLeft},
        {"... and the line before it counts", std::string("[player2]\nturn = K\n") + '\0' + "x\nleft = J\n", 1, K_VK_K,
         kTurn},
        {"a move given twice: the first holds", "[player2]\nleft = J\nleft = K\n", 1, K_VK_J, kLeft},
        {"one key for two moves: the later goes without", "[player2]\nturn = K\nleft = K\n", 1, K_VK_K, kTurn},
        {"one key for two moves, first move later in the file", "[player2]\nright = K\nturn = K\n", 1, K_VK_K, kTurn},
        {"unknown names are ignored", "[player9]\nturn = K\n[player2]\njump = K\n", 0, K_VK_K, 0},
    };
    for (const auto &c : cases) {
        sControls out;
        const std::vector<std::string> said = Reports(c.text, out);
        EXPECT_EQ(said.size(), c.reports) << c.name << (said.empty() ? "" : ": " + said[0]);
        EXPECT_EQ(MaskFor(out, 1, c.key), c.mask) << c.name;
    }
    // Plain decimals only: C's own readers would take 1e3 as 1 and 0x10 as 16.
    for (const char *delay : {"soon", "1e3", "0x10", "+5", "-0", "120ms", "", "1000000000000"}) {
        sControls out;
        EXPECT_EQ(Reports(std::string("[play]\nrepeat_delay_ms = ") + delay + "\n", out).size(), 1u) << delay;
        EXPECT_EQ(out.handling[0].repeatDelayMs, 0) << delay;
    }
    sControls out;
    EXPECT_TRUE(Reports("[play]\nrepeat_delay_ms = 0170\n", out).empty());
    EXPECT_EQ(out.handling[0].repeatDelayMs, 170);
    // A pad button is one move's too.
    EXPECT_EQ(Reports("[player1]\npad_turn = X\npad_down = X\n", out).size(), 1u);
    EXPECT_EQ(ButtonsHeld(out, 0, [](int, EPadButton b) { return b == PAD_X; }), kTurn);
}

// Each player's handling and whose keys play alone are kept; a file of an earlier game
// gives its one repeat delay to both players; a value that cannot be read is said and
// keeps the default.
TEST(ControlsFile, HandlingAndTheAloneKeysAreKept) {
    sControls c = DefaultControls();
    EXPECT_EQ(PresetOf(c.handling[0]), PRESET_DESIGN);
    c.handling[0] = PresetHandling(PRESET_MODERN);
    c.handling[1].quickStep = true;
    c.handling[1].stepFrames = 6;
    c.alone = 0;
    EXPECT_EQ(PresetOf(c.handling[0]), PRESET_MODERN);
    EXPECT_EQ(PresetOf(c.handling[1]), PRESET_OWN);
    sControls back;
    EXPECT_TRUE(Reports(FormatControls(c), back).empty());
    EXPECT_EQ(FormatControls(back), FormatControls(c));
    EXPECT_EQ(back.alone, 0);
    EXPECT_TRUE(back.handling[0] == PresetHandling(PRESET_MODERN));
    // The garbage warning comes with MODERN, stays off in the game's own handling,
    // and is a choice of its own besides.
    EXPECT_TRUE(back.handling[0].garbageWarning);
    EXPECT_FALSE(DefaultControls().handling[0].garbageWarning);
    c.handling[1] = PresetHandling(PRESET_DESIGN);
    c.handling[1].garbageWarning = true;
    EXPECT_EQ(PresetOf(c.handling[1]), PRESET_OWN);
    EXPECT_TRUE(Reports(FormatControls(c), back).empty());
    EXPECT_TRUE(back.handling[1].garbageWarning);
    const sHandling rules = RulesHandling(back.handling[0]);
    EXPECT_TRUE(rules.wallKick && rules.quickStep);
    EXPECT_EQ(rules.stepFrames, 2);
    EXPECT_EQ(rules.repeatDelay, 12);

    Reports("[play]\nrepeat_delay_ms = 120\n[player1]\nrepeat_delay_ms = 230\n", back);
    EXPECT_EQ(back.handling[0].repeatDelayMs, 230);
    EXPECT_EQ(back.handling[1].repeatDelayMs, 120);

    const struct {
        const char *text;
        const char *said;
    } bad[] = {
        {"[player1]\nwall_kick = maybe\n", "wall_kick"},
        {"[player2]\ngarbage_warning = 2\n", "garbage_warning"},
        {"[player2]\nstep_every_frames = 7\n", "step_every_frames"},
        {"[player2]\nrepeat_delay_ms = -1\n", "repeat_delay_ms"},
        {"[play]\nalone = player3\n", "alone"},
    };
    for (const auto &b : bad) {
        const std::vector<std::string> said = Reports(b.text, back);
        ASSERT_EQ(said.size(), 1u) << b.text;
        EXPECT_NE(said[0].find(b.said), std::string::npos) << said[0];
        EXPECT_EQ(FormatControls(back), FormatControls(DefaultControls())) << b.text;
    }
}

// Whatever bytes the file holds, reading it ends with a whole set of controls.
TEST(ControlsFile, GarbageNeverBreaksTheReading) {
    std::string garbage;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        garbage += static_cast<char>(x >> 24);
    }
    const std::string cases[] = {
        garbage,
        std::string(5000, '['),
        "[player2]\nturn = " + std::string(3000, 'K') + "\n",
        "[player2]\nturn = K\n  continued\n",
        std::string("[player2]\nturn = K\0L\n", 20),
    };
    for (const std::string &text : cases) {
        sControls out;
        Reports(text, out);
        for (auto &player : out.players)
            for (sMoveBinding &move : player)
                for (uint8_t k : move.keys) EXPECT_TRUE(k == kUnbound || k < kKeyCount);
        EXPECT_GE(out.handling[0].repeatDelayMs, 0);
    }
}

// In the settings folder, which is the program's folder here.
class ControlsFolder : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so nothing is loaded or saved
    // when the scratch folder could not be made.
    void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
    // Must stay declared before folder_, which is initialised from it; members are set up in the
    // order of their declaration.
    CScratchProgramFolder scratch_{"controls"};
    const std::string &folder_ = scratch_.path();
    std::string File() const { return folder_ + "/controls.ini"; }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ControlsFolder, MissingOrHugeFileGivesTheDefaultsAndIsWrittenWhole) {
    gControls.handling[0].repeatDelayMs = 230;
    LoadControls();
    EXPECT_EQ(FormatControls(gControls), FormatControls(DefaultControls())) << "no file";

    {
        std::ofstream huge(File(), std::ios::binary);
        const std::string line = "[player2]\nturn = K\n";
        for (int i = 0; i < 100000; ++i) huge << line;
    }
    testing::internal::CaptureStderr();
    LoadControls();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("controls.ini"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(FormatControls(gControls), FormatControls(DefaultControls()));

    gControls.handling[0].repeatDelayMs = 120;
    SaveControls();
    EXPECT_EQ(Read(), FormatControls(gControls));
    LoadControls();
    EXPECT_EQ(gControls.handling[0].repeatDelayMs, 120);
}

// A file the game could not read whole is never written over without a copy:
// it is kept as controls.ini.bad when the game next writes the controls. A
// file read whole is replaced and no copy made.
TEST_F(ControlsFolder, AFileNotReadWholeIsKeptAsBadBeforeItIsWritten) {
    const std::string damaged = std::string("[player2]\nturn = K\n") + '\0' + "\n[play]\nrepeat_delay_ms = 230\n";
    std::ofstream(File(), std::ios::binary) << damaged;
    testing::internal::CaptureStderr();
    LoadControls();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("line 3 cannot be read"), std::string::npos) << said;
    EXPECT_EQ(gControls.handling[0].repeatDelayMs, 230) << "the lines after the bad one are read";
    EXPECT_EQ(MaskFor(gControls, 1, K_VK_K), kTurn);
    EXPECT_EQ(Read(), damaged) << "reading alone writes nothing";
    testing::internal::CaptureStderr();
    SaveControls();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("controls.ini.bad"), std::string::npos);
    std::ifstream kept(File() + ".bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    EXPECT_EQ(Read(), FormatControls(gControls));
    // The file is the game's own now: written again, it is not kept.
    fs::remove(File() + ".bad");
    LoadControls();
    SaveControls();
    EXPECT_FALSE(fs::exists(File() + ".bad"));
}

// A FIFO would block the open until a writer came: it is refused at once.
TEST_F(ControlsFolder, AFifoInTheFilesPlaceGivesTheDefaultsAtOnce) {
    ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
    gControls.handling[0].repeatDelayMs = 230;
    alarm(20); // a load that blocks ends the test here rather than hanging it
    LoadControls();
    alarm(0);
    EXPECT_EQ(FormatControls(gControls), FormatControls(DefaultControls()));
}

// The expected values fit frames of 14 ms, rounded to the nearest: 120 / 14 = 8.57 gives 9, while
// 230 / 14 = 16.43 gives 16. A negative delay counts as none.
TEST(RepeatDelay, MillisecondsToFrames) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {120, 9}, {170, 12}, {230, 16}, {14, 1}, {-5, 0}};
    for (const auto &[ms, frames] : cases) EXPECT_EQ(RepeatDelayFrames(ms), frames) << ms;
}

} // namespace
