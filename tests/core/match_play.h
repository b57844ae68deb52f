#ifndef ZIMBREL_TESTS_CORE_MATCH_PLAY_H
#define ZIMBREL_TESTS_CORE_MATCH_PLAY_H

// A match between two computers played in a match value of its own: its rounds seeded
// from a clock of its own, every round end through PlayRoundEnd with the level held.

#include <cstdint>
#include <vector>

#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/match.h"

struct sComputerMatch {
    int8_t mode;
    int32_t difficulty[2];
    uint32_t seed;
};

inline void StartComputerMatch(sMatch &match, const sComputerMatch &how) {
    SetRoundSeedSource([clock = how.seed]() mutable { return clock += 14; }, match);
    sMatchSetup setup;
    setup.nbPlayers = 1;
    setup.computerOnLeft = true;
    setup.boardMode = how.mode;
    setup.level = 6;
    setup.groupBlob = setup.groupWater = 3;
    for (int side = 0; side < 2; ++side) setup.computerDifficulty[side] = how.difficulty[side];
    StartMatchBoards(setup, match);
    for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) GlassOpeningFrame(match);
}

// One frame; every 250th the whole-state hash and the sounds heard so far are noted.
inline void PlayComputerFrame(sMatch &match, int32_t frame, std::vector<uint32_t> &notes) {
    static const uint8_t kNoKeys[2] = {0, 0};
    MatchFrame(kNoKeys, match);
    notes.back() += static_cast<uint32_t>(match.sounds.size());
    if (RoundIsOver(match)) {
        sRoundEndRules rules;
        rules.holdLevel = true;
        PlayRoundEnd(rules, match);
    }
    if (frame % 250 == 0) {
        notes.push_back(MatchStateHash(match));
        notes.push_back(0);
    }
}

inline std::vector<uint32_t> PlayComputerMatch(sMatch &match, const sComputerMatch &how, int32_t frames) {
    std::vector<uint32_t> notes{0};
    StartComputerMatch(match, how);
    for (int32_t frame = 0; frame < frames; ++frame) PlayComputerFrame(match, frame, notes);
    return notes;
}

#endif
