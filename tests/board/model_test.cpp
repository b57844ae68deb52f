/*
 * Checks the state a board carries between frames and rounds: score, victories, computer speed,
 * fall speed, key sets, and what ResetGame clears or keeps. Most tests change the left board
 * through its own methods and read the members back. The last one works on the samples that the
 * boards share, without the fixture, by logging loads and deletions around LoadBoardSounds and
 * FreeBoardSounds.
 */
#include "tests/board/board_fixture.h"

#include <algorithm>

#include "match/boardsounds.h"
#include "match/rules/random.h"

namespace {

TEST_F(BoardTest, ScoreNeverGoesBelowZeroButTheRoundScoreDoes) {
    left.AddScore(300);
    // The total stops at 0, but the round score keeps the full difference, 300 - 500 = -200.
    // AddScore returns the total, so adding 0 just reads it.
    EXPECT_EQ(left.AddScore(-500), 0);
    EXPECT_EQ(left._score, 0);
    EXPECT_EQ(left.GetRoundScore(), -200);
    EXPECT_EQ(left.AddScore(0), 0);
    left.ResetRoundScore();
    EXPECT_EQ(left.GetRoundScore(), 0);
}

TEST_F(BoardTest, VictoriesCountUpAndClearToZero) {
    EXPECT_EQ(left.IncreaseVictory(1), 1);
    EXPECT_EQ(left.IncreaseVictory(1), 2);
    EXPECT_EQ(left.IncreaseVictory(0), 2);
    // The count is held at 0 from below, so a large negative step clears it whatever it was.
    EXPECT_EQ(left.IncreaseVictory(-99), 0);
    EXPECT_EQ(left._victory, 0);
}

TEST_F(BoardTest, ComputerSpeedStaysWithinOneToTwelve) {
    const struct { int32_t asked, kept; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {12, 12}, {13, 12}};
    for (const auto &c : cases) {
        left.SetComputerSpeed(c.asked);
        EXPECT_EQ(left._computerSpeed, c.kept) << "asked " << c.asked;
    }
}

TEST_F(BoardTest, EachPairHandedOutRaisesTheFallSpeedUpToFive) {
    float previous = left._speedLevel;
    int pairs = 0;
    // From 0.5 to 5.0 in steps of 0.01 takes about 450 pairs. Float rounding can shift that
    // slightly, hence the tolerance below, and the limit of 1000 ends the loop if the speed stops
    // rising.
    while (left._speedLevel < 5.0f && pairs < 1000) {
        left._critterInHand.critter[0].type = CRITTER_EMPTY;
        ASSERT_TRUE(left.Animate(&right));
        ++pairs;
        EXPECT_NEAR(left._speedLevel - previous, 0.01f, 1e-4f);
        previous = left._speedLevel;
    }
    EXPECT_NEAR(pairs, 450, 5);
    left._critterInHand.critter[0].type = CRITTER_EMPTY;
    left.Animate(&right);
    EXPECT_EQ(left._speedLevel, 5.0f);
}

TEST_F(BoardTest, KeySetsDependOnTheIdAndTheNumberOfHumans) {
    // The keys are listed as turn, left, right, down and second turn, matching moves below.
    const EKeyboardLayout setA[5] = {K_VK_SPACE, K_VK_LEFT, K_VK_RIGHT, K_VK_DOWN, K_VK_R_CONTROL};
    const EKeyboardLayout setB[5] = {K_VK_L_CONTROL, K_VK_Z, K_VK_C, K_VK_X, K_VK_L_SHIFT};
    const struct {
        int32_t id, humans;
        const EKeyboardLayout *keys;
    } cases[] = {{1, 1, setB}, {2, 1, setA}, {1, 2, setA}, {2, 2, setB}};
    for (const auto &c : cases) {
        left.SetPlayerInput(c.id, c.humans);
        // The fifth key of a set is its second turn key.
        const uint8_t moves[5] = {INPUT_TURN, INPUT_LEFT, INPUT_RIGHT, INPUT_DOWN, INPUT_TURN};
        for (int i = 0; i < 5; ++i) {
            Hold({c.keys[i]});
            EXPECT_EQ(left._input, moves[i]) << "id " << c.id << ", " << c.humans << " humans, key " << i;
        }
    }
}

TEST_F(BoardTest, ResetEmptiesTheBoardAndKeepsTheMatchState) {
    Lay(left, {"B0 B1 B2 B3 B0 B1"});
    left._blackcritters[3].type = CRITTER_BLOB;
    left._sparkLife[60] = 0.5f;
    // Sparks exist twice, as _sparkLife on the board and as sparks in Show(), and the reset must
    // clear both.
    left.Show().sparks[60].alive = true;
    left.Show().banners[1] = {0.4f, 0.02f};
    left._lose = true;
    left._score = 40;
    left._victory = 1;
    left.setMode(MODE_COMPUTER);
    left.ResetGame();
    for (int i = 0; i < GRID_CELLS; ++i) {
        EXPECT_EQ(left._critters[i].type, CRITTER_EMPTY);
        EXPECT_EQ(left._blackcritters[i].type, CRITTER_EMPTY);
    }
    for (const sSpark &spark : left.Show().sparks) EXPECT_FALSE(spark.alive);
    for (float life : left._sparkLife) EXPECT_EQ(life, 0.0f);
    EXPECT_EQ(left.Show().banners[1].speed, 0.0f);
    EXPECT_FALSE(left._lose);
    EXPECT_EQ(left._critterInHand.critter[0].type, CRITTER_EMPTY);
    // The position in the shared queue goes back to 1, its first pair.
    EXPECT_EQ(left._currentPieceInPot, 1);
    EXPECT_EQ(left._speedLevel, 0.5f);
    EXPECT_EQ(left._score, 40);
    EXPECT_EQ(left._victory, 1);
    EXPECT_EQ(left._playerMode, MODE_COMPUTER);
    EXPECT_EQ(left._gameMode, GAMEMODE_BLOB);
}

// Two draws per cell, timer first, although the cells are empty; then the water's two.
TEST_F(BoardTest, ResetDrawsATimerAndAColourForEveryCell) {
    RandomSeed(77);
    std::vector<int32_t> draws;
    // Two draws for each cell, two for the water and one more, whose value shows after the reset
    // that exactly that many were used.
    for (int i = 0; i < 2 * GRID_CELLS + 3; ++i) draws.push_back(RandomNext());
    RandomSeed(77);
    left.ResetGame();
    for (int i = 0; i < GRID_CELLS; ++i) {
        EXPECT_EQ(left._critters[i].timer, draws[2 * i] % 5) << "cell " << i;
        EXPECT_EQ(left._critters[i].color, draws[2 * i + 1] % 5) << "cell " << i;
    }
    EXPECT_EQ(RandomNext(), draws[2 * GRID_CELLS + 2]);
}

// A board loads no sample itself (the static boards are built before the program's
// sound starts); LoadBoardSounds loads each shared one once, however often it is
// called, and FreeBoardSounds deletes each once.
TEST(SharedSamples, LoadedOnceAndDeletedOnceForBothBoards) {
    const char *files[] = {"combo0.wav", "combo1.wav", "combo2.wav",  "combo3.wav",  "combo4.wav",
                           "blacks.wav", "rotate.wav", "thunder.wav", "scissors.wav"};
    // This runs before logging starts, so its deletions are not counted and the first load below
    // begins with no samples held.
    FreeBoardSounds(); // whatever another test of this program loaded
    std::vector<headless::sSoundCall> calls;
    headless::LogSoundCalls(&calls);
    auto count = [&](const std::string &file, const char *what) {
        // An entry matches when the file, the action and the value 0 all agree.
        return std::count(calls.begin(), calls.end(), headless::sSoundCall{file, what, 0});
    };
    {
        // The inner scope ends the board's life before the samples are loaded, so its destructor
        // is logged too.
        CPlayer board;
        EXPECT_TRUE(calls.empty()) << "a board loaded a sample";
    }
    LoadBoardSounds();
    LoadBoardSounds();
    for (const char *file : files) EXPECT_EQ(count(file, "load"), 1) << file;
    FreeBoardSounds();
    FreeBoardSounds();
    // The log writes into the local vector, so it must be detached before the test returns.
    headless::LogSoundCalls(nullptr);
    for (const char *file : files) EXPECT_EQ(count(file, "delete"), 1) << file;
    // Nine files, each loaded once and deleted once, make 18 calls.
    EXPECT_EQ(calls.size(), 2 * 9u) << "a load or deletion of another sample";
    EXPECT_EQ(snd_rotate, nullptr);
}

} // namespace
