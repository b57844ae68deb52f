#ifndef ZIMBREL_MATCH_DIFFICULTY_H
#define ZIMBREL_MATCH_DIFFICULTY_H

#include <cstdint>

// The computer's difficulties: easy, medium and hard play by speed alone; the fourth
// falls at hard's speed and plans its chains.
constexpr int32_t DIFFICULTY_HARD = 2;
constexpr int32_t DIFFICULTY_PLANNER = 3;

#endif
