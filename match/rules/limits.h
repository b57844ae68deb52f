#ifndef ZIMBREL_MATCH_RULES_LIMITS_H
#define ZIMBREL_MATCH_RULES_LIMITS_H

// The range of every choice a match is played with, written once: the controls file,
// the replay reader and the online start packet all hold their values to these, so a
// choice one of them takes is taken by the others.

#include <cstdint>

#include "match/rules/difficulty.h"

struct sLimit {
    int32_t lowest;
    int32_t highest;
    constexpr bool Holds(int64_t value) const { return value >= lowest && value <= highest; }
};

// The rules count time in frames of 14 ms.
constexpr int32_t FRAME_MS = 14;

constexpr sLimit LIMIT_PLAYERS{1, 2};
constexpr sLimit LIMIT_GAME_TYPE{0, 2}; // the menu's numbering: blob, animals-and-food, water
constexpr sLimit LIMIT_DIFFICULTY{0, DIFFICULTY_PLANNER};
constexpr sLimit LIMIT_GROUP{2, 5}; // the smallest group that vanishes, in either mode
// Frames a sideways move is held before the pair slides on: a second at most.
constexpr sLimit LIMIT_REPEAT_DELAY{0, 71};

// A delay in milliseconds as the rules count it: to the nearest frame, 0 for none.
constexpr int32_t RepeatDelayFrames(int32_t ms) { return ms <= 0 ? 0 : (ms + FRAME_MS / 2) / FRAME_MS; }
// The longest delay in milliseconds that rounds to LIMIT_REPEAT_DELAY.highest frames: 1000.
constexpr int32_t LONGEST_REPEAT_DELAY_MS = LIMIT_REPEAT_DELAY.highest * FRAME_MS + FRAME_MS / 2 - 1;
static_assert(RepeatDelayFrames(LONGEST_REPEAT_DELAY_MS) == LIMIT_REPEAT_DELAY.highest &&
                  RepeatDelayFrames(LONGEST_REPEAT_DELAY_MS + 1) > LIMIT_REPEAT_DELAY.highest,
              "the milliseconds of controls.ini and the frames of the rules agree");

#endif
