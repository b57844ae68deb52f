/*
 * Runs computer-played matches from a few options and judges them by the summary each run returns.
 * One test turns summaries into text and compares them, so a difference in any printed figure
 * shows up. The other plays each mode for a long stretch and checks the tallies of both sides
 * against what that mode can send.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "match/rules/CPlayer.h"
#include "tools/sim/MatchSimulator.h"

namespace {

std::string Printed(const sSimSummary &summary) {
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    PrintSummary(summary, false, out);
    // The stream sets the text pointer and size only when flushed or closed, so it is closed
    // before they are read. The buffer then has to be freed here.
    std::fclose(out);
    std::string printed(text, size);
    std::free(text);
    return printed;
}

sSimOptions Options(int8_t mode, int32_t difficulty, uint32_t seed, int64_t frames) {
    sSimOptions options;
    options.gameMode = mode;
    options.difficulty = difficulty;
    options.seed = seed;
    options.frames = frames;
    return options;
}

} // namespace

// Every match state is rebuilt from the options, so a seed replays the same match,
// round resets included, whatever ran before.
TEST(MatchSimulator, OneSeedGivesOneSummary) {
    for (int8_t mode : {GAMEMODE_ANIMALS, GAMEMODE_WATER, GAMEMODE_BLOB}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const sSimSummary first = RunMatch(Options(mode, 2, 7, 12000));
        // At least one round must have ended, or the replay below would not cover a round reset.
        ASSERT_GT(first.roundsWon[0] + first.roundsWon[1], 0);
        // A match with another difficulty and seed runs in between, so state it left behind would
        // alter the replay.
        RunMatch(Options(mode, 1, 8, 3000));
        EXPECT_EQ(Printed(RunMatch(Options(mode, 2, 7, 12000))), Printed(first));
        EXPECT_NE(Printed(RunMatch(Options(mode, 2, 8, 12000))), Printed(first));
    }
}

// 100,000 frames of each mode: whole rounds are played, lost and reset, and each mode
// sends only what it sends.
TEST(MatchSimulator, AHundredThousandFramesOfEachMode) {
    struct Case {
        int8_t mode;
        int32_t difficulty;
        bool garbage, water;
    };
    for (const Case &c : {Case{GAMEMODE_ANIMALS, 2, true, false}, Case{GAMEMODE_WATER, 1, false, true},
                          Case{GAMEMODE_BLOB, 0, true, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.difficulty);
        const sSimSummary s = RunMatch(Options(c.mode, c.difficulty, 3, 100000));
        EXPECT_EQ(s.frames, 100000);
        EXPECT_GT(s.roundsWon[0] + s.roundsWon[1], 0);
        EXPECT_GT(s.longestRound, 0);
        EXPECT_FALSE(s.chains.empty());
        for (int side = 0; side < 2; ++side) {
            EXPECT_GT(s.pairsDealt[side], 0);
            // Comparing with the flag checks both ways: some garbage from each side, or none at
            // all.
            EXPECT_EQ(s.garbageSent[side] > 0, c.garbage) << side;
            EXPECT_EQ(s.waterSent[side] > 0, c.water) << side;
        }
        if (c.mode != GAMEMODE_WATER) {
            EXPECT_EQ(s.floatedOut, 0);
        }
    }
}
