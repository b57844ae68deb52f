#ifndef ZIMBREL_MATCH_SNAPSHOT_H
#define ZIMBREL_MATCH_SNAPSHOT_H

// The whole rule state of the game's match, copied and put back: a copy of the match
// value (match/rules/match.h). Online play rewinds to one and plays the frames again; a
// copy can be kept, copied and compared freely. The boards carry the match's setup
// (group sizes, difficulty, handling) with them. Like the input masks, the seeds of the
// rounds to come are given to the match (SetRoundSeedSource), not part of its state.

#include "match/rules/match.h"

using sMatchSnapshot = sMatch;

sMatchSnapshot TakeMatchSnapshot();
void RestoreMatchSnapshot(const sMatchSnapshot &snapshot);

#endif
