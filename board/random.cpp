#include "board/random.h"

namespace {
uint32_t gRandomState = 1;
}

void RandomSeed(uint32_t seed) { gRandomState = seed; }

// A linear congruential step keeping the top 15 of the low 31 bits, as the classic
// C library generator does.
int32_t RandomNext() {
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int32_t>((gRandomState >> 16) & 0x7FFFu);
}

int32_t RandomBelow(int32_t n) { return RandomNext() % n; }
