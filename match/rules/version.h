#ifndef ZIMBREL_MATCH_RULES_VERSION_H
#define ZIMBREL_MATCH_RULES_VERSION_H

#include <cstdint>

// The version of the rules, raised only when a rule changes, so that a match recorded
// or played before would play otherwise. A new choice (a handling option, a
// difficulty) is a field of the match's setup, written in the replay and the start
// packet, not a new rules version. Replays and online play compare this number, not
// the game's version: a release that changes no rule plays every older replay.
constexpr int32_t RULES_VERSION = 1;

#endif
