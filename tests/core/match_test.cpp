#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/match.h"
#include "tests/core/match_play.h"

namespace {

const sComputerMatch kBlob{GAMEMODE_BLOB, {2, 3}, 77};
const sComputerMatch kWater{GAMEMODE_WATER, {1, 2}, 5};
constexpr int32_t kFrames = 8000;

} // namespace

// Matches are values: two stepped side by side, frame by frame, play what each plays alone,
// and the game's own match plays the same as one of its own.
TEST(Match, TwoMatchesSteppedSideBySideAgreeWithEachPlayedAlone) {
    sMatch alone;
    const std::vector<uint32_t> blob = PlayComputerMatch(alone, kBlob, kFrames);
    const std::vector<uint32_t> water = PlayComputerMatch(alone, kWater, kFrames);
    EXPECT_EQ(PlayComputerMatch(gMatch, kWater, kFrames), water) << "the game's match";

    sMatch a, b;
    std::vector<uint32_t> notesA{0}, notesB{0};
    StartComputerMatch(a, kBlob);
    StartComputerMatch(b, kWater);
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        PlayComputerFrame(a, frame, notesA);
        PlayComputerFrame(b, frame, notesB);
    }
    EXPECT_EQ(notesA, blob);
    EXPECT_EQ(notesB, water);
    EXPECT_GT(a.roundsWon[0] + a.roundsWon[1], 0) << "a round end played";
}

// A copy is a match of its own: it plays on as the original does, its boards and queue
// draw from its own streams and its sounds are its own; given another's state, a match
// keeps its own round seeds.
TEST(Match, ACopyPlaysOnAsTheOriginalWouldAndApart) {
    sMatch original;
    std::vector<uint32_t> notes = PlayComputerMatch(original, kBlob, 3000);
    sMatch copy = original;
    for (const CPlayer &board : copy.boards) EXPECT_EQ(&board.Match(), &copy);
    EXPECT_EQ(&copy.queue._match.operator*(), &copy);
    EXPECT_EQ(MatchStateHash(copy), MatchStateHash(original));
    EXPECT_TRUE(copy.sounds.empty());

    std::vector<uint32_t> fromCopy{0}, fromOriginal{0};
    SetRoundSeedSource([clock = 1000u]() mutable { return clock += 14; }, copy);
    SetRoundSeedSource([clock = 1000u]() mutable { return clock += 14; }, original);
    for (int32_t frame = 3000; frame < 9000; ++frame) {
        PlayComputerFrame(copy, frame, fromCopy);
        PlayComputerFrame(original, frame, fromOriginal);
    }
    EXPECT_EQ(fromCopy, fromOriginal);

    sMatch other;
    other = original;
    EXPECT_EQ(&other.boards[1].Match(), &other);
    EXPECT_FALSE(other.roundSeed) << "the state only";
    EXPECT_EQ(MatchStateHash(other), MatchStateHash(original));
}

// A frame gives out what happened beside its sounds: each board's chain steps, numbered
// from 1 as each chain runs, and the garbage each board sent, which the other takes in.
TEST(Match, AFrameTellsItsChainStepsAndTheGarbageEachBoardSent) {
    sMatch match;
    StartComputerMatch(match, kBlob);
    std::vector<uint32_t> notes{0};
    int32_t lastStep[2] = {}, longest = 0, sent[2] = {};
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        PlayComputerFrame(match, frame, notes);
        for (const sMatchEvent &event : match.events) {
            ASSERT_LE(event.side, 1);
            if (event.kind == EVENT_CHAIN_STEP) {
                EXPECT_TRUE(event.value == 1 || event.value == lastStep[event.side] + 1) << "frame " << frame;
                lastStep[event.side] = event.value;
                longest = std::max(longest, event.value);
            } else if (event.kind == EVENT_GARBAGE_SENT) {
                EXPECT_GT(event.value, 0);
                sent[event.side] += event.value;
            }
        }
    }
    EXPECT_GE(longest, 2);
    EXPECT_GT(sent[0] + sent[1], 0);
}
