// The end of a round: awarding, levels, sets and the continue prompt.
#include "tests/match/match_fixture.h"

#include "match/continue.h"
#include "match/scenery.h"
#include "shell/StaticObjects.h"

namespace {

constexpr size_t kClosingFrames = 158;
constexpr size_t kOpeningFrames = 210;

class RoundsTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ResetStarZoom();
        for (smenus &button : yesNo) button.sine = 0.0f;
    }

    // Presses the left button at a game-space position on the prompt's given frame.
    static void ClickOnPromptFrame(size_t frame, int16_t x, int16_t y) {
        fake::onPresent = [=](size_t presented) {
            if (presented == kClosingFrames + frame - 1) {
                fake::mouseX = x;
                fake::mouseY = y;
                fake::leftButton = true;
            }
        };
    }

    static bool Loaded(const std::string &name) {
        for (const std::string &path : fake::loadedPictures)
            if (path.find(name) != std::string::npos) return true;
        return false;
    }

    static std::vector<int32_t> MusicPositions() {
        std::vector<int32_t> out;
        for (const fake::sSoundCall &c : fake::soundCalls)
            if (c.sound == snd_theMusic && c.op == "setModulePosition") out.push_back(c.value);
        return out;
    }
};

TEST_F(RoundsTest, LoserRoundPointsMoveToTheWinner) {
    const struct {
        bool firstLost, secondLost;
        int32_t score[2], round[2];
        int32_t wantScore[2], wantVictory[2];
    } cases[] = {
        {false, true, {500, 300}, {200, 100}, {600, 200}, {1, 0}},
        {true, false, {500, 300}, {200, 100}, {300, 500}, {0, 1}},
        {true, true, {500, 300}, {200, 100}, {300, 500}, {0, 1}}, // both lost: the right player wins
        {false, true, {40, 30}, {0, 80}, {120, 0}, {1, 0}},       // the loser never drops below 0
    };
    for (const auto &c : cases) {
        for (int i = 0; i < 2; ++i) {
            player[i]._lose = i == 0 ? c.firstLost : c.secondLost;
            player[i]._score = c.score[i];
            player[i]._thisRoundScore = c.round[i];
            player[i]._victory = 0;
        }
        AwardRound();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(player[i].AddScore(0), c.wantScore[i]) << i;
            EXPECT_EQ(player[i].IncreaseVictory(0), c.wantVictory[i]) << i;
            EXPECT_EQ(player[i].GetRoundScore(), 0);
        }
    }
}

TEST_F(RoundsTest, FirstWinStartsTheNextRoundBehindTheGlass) {
    player[1]._lose = true;
    Place(player[0], 0, 10, CRITTER_BLOB, 0, 104);
    CloseGlass();
    EXPECT_EQ(fake::presented.size(), kClosingFrames + kOpeningFrames);
    EXPECT_EQ(player[0].IncreaseVictory(0), 1);
    EXPECT_EQ(gCurrentLevel, 1);
    EXPECT_FALSE(player[1].IsLoser());
    EXPECT_EQ(player[0]._critters[60].type, CRITTER_EMPTY);
}

TEST_F(RoundsTest, TwoOnePlayerWinsRaiseTheLevelAndChangeTheFace) {
    const struct {
        int32_t level;
        const char *face;
    } cases[] = {{1, "cpu2.tga"}, {5, "cpu1.tga"}, {6, "cpu2.tga"}};
    for (const auto &c : cases) {
        fake::Reset();
        gCurrentLevel = c.level;
        player[0]._victory = 1;
        player[1]._victory = 1;
        player[0]._score = 700;
        player[1]._score = 400;
        player[1]._lose = true;
        player1Stars[1] = 1.0f;
        CloseGlass();
        EXPECT_EQ(gCurrentLevel, c.level + 1);
        EXPECT_TRUE(Loaded(c.face)) << c.level;
        EXPECT_EQ(player[0].IncreaseVictory(0), 0);
        EXPECT_EQ(player[1].IncreaseVictory(0), 0);
        EXPECT_EQ(player[0].AddScore(0), 700);
        EXPECT_EQ(player[1].AddScore(0), 0);
        EXPECT_EQ(fake::presented.size(), kClosingFrames + kOpeningFrames);
        // The stars were cleared and only grew again during the glass opening.
        EXPECT_EQ(player1Stars[1], 0.0f);
    }
    EXPECT_EQ(ComputerFaceNumber(1), 1);
    EXPECT_EQ(ComputerFaceNumber(5), 5);
    EXPECT_EQ(ComputerFaceNumber(6), 1);
    EXPECT_EQ(ComputerFaceNumber(11), 1);
}

TEST_F(RoundsTest, ComputerSetWonThenYesKeepsTheLevelAndClearsScores) {
    gCurrentLevel = 3;
    player[1]._victory = 1;
    player[0]._score = 900;
    player[1]._score = 800;
    player[0]._lose = true;
    ClickOnPromptFrame(10, 248, 254);
    CloseGlass();
    EXPECT_FALSE(gFinished);
    EXPECT_EQ(gCurrentLevel, 3);
    for (CPlayer &board : player) {
        EXPECT_EQ(board.AddScore(0), 0);
        EXPECT_EQ(board.IncreaseVictory(0), 0);
    }
    // Nine prompt frames are shown; the one with the click is not.
    EXPECT_EQ(fake::presented.size(), kClosingFrames + 9 + kOpeningFrames);
    const auto positions = MusicPositions();
    ASSERT_GE(positions.size(), 2u);
    EXPECT_EQ(positions[positions.size() - 2], 74);
    EXPECT_TRUE(positions.back() == 1 || positions.back() == 28);
}

TEST_F(RoundsTest, NoEndsTheMatchWithoutResettingTheBoards) {
    gnbPlayers = 2;
    player[0]._victory = 1;
    player[1]._lose = true;
    Place(player[1], 0, 10, CRITTER_BLOB, 0, 104);
    ClickOnPromptFrame(1, 338, 254);
    CloseGlass();
    EXPECT_TRUE(gFinished);
    // Two wins in a two-player match bring the prompt, never a level.
    EXPECT_EQ(gCurrentLevel, 1);
    EXPECT_EQ(fake::presented.size(), kClosingFrames);
    EXPECT_TRUE(player[1].IsLoser());
    EXPECT_EQ(player[1]._critters[60].type, CRITTER_BLOB);
}

// The prompt tests the mouse less (8, 4), where the pointer's tip is drawn; the yes
// area is (240, 250) to (320, 289) inclusive, no is (330, 250) to (388, 288).
TEST_F(RoundsTest, PromptAnswersOnTheFirstFrameTheButtonIsDown) {
    const struct {
        int16_t x, y;
        bool yes;
    } cases[] = {
        {248, 254, true},  {328, 293, true},  {329, 293, false}, {328, 294, false},
        {247, 254, false}, {338, 254, false}, {600, 20, false},
    };
    for (const auto &c : cases) {
        fake::Reset();
        fake::leftButton = true;
        fake::mouseX = c.x;
        fake::mouseY = c.y;
        EXPECT_EQ(DisplayContinueYesNo(), c.yes) << c.x << "," << c.y;
        EXPECT_TRUE(fake::presented.empty());
    }
}

// Without the mouse: the first key wakes the focus on yes, the arrows move it,
// Enter chooses and Escape (or a pad's Back) says no. The focused button swells.
TEST_F(RoundsTest, PromptAnswersTheKeysAndAPad) {
    struct {
        std::vector<EKeyboardLayout> keys;
        bool yes;
    } cases[] = {
        {{K_VK_RETURN, K_VK_RETURN}, true},
        {{K_VK_RIGHT, K_VK_RETURN}, true},
        {{K_VK_RIGHT, K_VK_RIGHT, K_VK_RETURN}, false},
        {{K_VK_LEFT, K_VK_LEFT, K_VK_RETURN}, false},
        {{K_VK_ESCAPE}, false},
    };
    // Each key held for three frames from frame 10, 20, 30..., the pointer at mouseX.
    static std::vector<EKeyboardLayout> keys;
    const auto prompt = [](const std::vector<EKeyboardLayout> &pressed, int16_t mouseX) {
        fake::Reset();
        fake::mouseX = mouseX;
        fake::mouseY = 20;
        keys = pressed;
        fake::keyDown = [](EKeyboardLayout key) {
            const size_t f = fake::presented.size();
            const size_t i = f / 10;
            return f >= 10 && f % 10 < 3 && i - 1 < keys.size() && keys[i - 1] == key;
        };
        return DisplayContinueYesNo();
    };
    int visit = 0;
    for (const auto &c : cases) {
        // A pointer move hides the last prompt's focus.
        EXPECT_EQ(prompt(c.keys, static_cast<int16_t>(600 + ++visit)), c.yes);
        EXPECT_LT(fake::presented.size(), 10 * c.keys.size() + 10);
    }
    // The keys start on yes at every prompt, even after one that they answered no
    // with the pointer left where it was.
    for (const auto &c : {cases[2], cases[0]}) EXPECT_EQ(prompt(c.keys, 700), c.yes);
    fake::Reset();
    fake::mouseX = 500;
    fake::padConnected[1] = true;
    fake::padDown = [](int pad, EPadButton b) { return pad == 1 && b == PAD_BACK && fake::presented.size() >= 5; };
    EXPECT_FALSE(DisplayContinueYesNo());
    EXPECT_EQ(fake::presented.size(), 5u);
}

TEST_F(RoundsTest, PromptTimesOutAfter5000FramesAndItsButtonsSwellWhileHovered) {
    fake::mouseX = 288;
    fake::mouseY = 274;
    fake::onPresent = [](size_t frame) {
        if (frame == 100) fake::mouseX = 10;
    };
    EXPECT_FALSE(DisplayContinueYesNo());
    ASSERT_EQ(fake::presented.size(), 5000u);
    const auto yesZoom = [](size_t frame) {
        for (const fake::sBlit &b : fake::BlitsOn(fake::presented[frame], surf_bitmapMain))
            if (b.x1 == 838) return b.zoom;
        return 0.0f;
    };
    float peak = 0;
    for (size_t f = 0; f < 63; ++f) peak = std::max(peak, yesZoom(f));
    EXPECT_NEAR(peak, 1.2f, 1e-3);
    EXPECT_LE(peak, 1.2f + 1e-6);
    EXPECT_EQ(yesZoom(62), 1.0f); // the phase wrapped to 0 after 63 hovered frames
    EXPECT_GT(yesZoom(90), 1.0f);
    EXPECT_EQ(yesZoom(4999), 1.0f);
    // The match lies dimmed under the prompt, and the bar of the time left, its
    // filling cut from the panel picture's piece at x 889, runs down to nothing.
    const auto timeLeft = [](size_t frame) {
        float width = 0;
        for (const fake::sBlit &b : fake::BlitsOn(fake::presented[frame], surf_bitmapMain))
            if (b.x1 == 889 && b.y1 == 22) width = b.x2 - b.x1;
        return width;
    };
    EXPECT_EQ(timeLeft(0), 125.0f);
    EXPECT_EQ(timeLeft(2499), 63.0f);
    EXPECT_EQ(timeLeft(4999), 0.0f);
    for (size_t f = 1; f < 5000; f += 97) EXPECT_LE(timeLeft(f), timeLeft(f - 1));
    const auto veil = fake::BlitsOn(fake::presented[0], surf_bitmapMain);
    ASSERT_FALSE(veil.empty());
    EXPECT_EQ(veil[0].kind, fake::eBlit::Stretch);
    EXPECT_EQ(veil[0].dx2 - veil[0].dx, 640.0f);
    EXPECT_EQ(veil[0].dy2 - veil[0].dy, 480.0f);
    // The pointer is drawn at the adjusted position.
    const auto pointer = fake::BlitsOn(fake::presented[0], surf_sprites);
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_EQ(pointer[0].dx, 280);
    EXPECT_EQ(pointer[0].dy, 270);
}

TEST_F(RoundsTest, NoPromptBeforeASetIsWon) {
    player[0]._victory = 1;
    player[1]._victory = 1;
    EXPECT_FALSE(DoTheContinueStuff());
    EXPECT_TRUE(fake::presented.empty());
}

TEST_F(RoundsTest, ClosingTheWindowAnswersNo) {
    player[1]._victory = 2;
    fake::quit = true;
    EXPECT_TRUE(DoTheContinueStuff());
    EXPECT_TRUE(gFinished);
    EXPECT_EQ(fake::presented.size(), 1u);
}

} // namespace
