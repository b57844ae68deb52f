#ifndef ZIMBREL_MATCH_SNAPSHOT_H
#define ZIMBREL_MATCH_SNAPSHOT_H

// The whole rule state of a match, copied and put back: both boards, the queue of
// pairs, both random streams, the level and the number of humans. Online play rewinds
// to one and plays the frames again; a copy can be kept, copied and compared freely.
// The boards carry the match's setup (group sizes, difficulty, repeat delay) with them.
// Like the input masks, the seeds of the rounds to come are
// given to the match (SetRoundSeedSource), not part of its state.

#include <cstdint>
#include <vector>

#include "match/rules/CPlayer.h"
#include "match/rules/random.h"

struct sMatchSnapshot {
    CPlayer boards[2];
    std::vector<sHand> queue;
    sRandomState random;
    int32_t level;
    int32_t nbPlayers;
    int32_t roundsWon[2];
};

sMatchSnapshot TakeMatchSnapshot();
void RestoreMatchSnapshot(const sMatchSnapshot &snapshot);

#endif
