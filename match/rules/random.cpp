#include "match/rules/random.h"

namespace {

uint32_t gRandomState = 1;
uint32_t gEffectState = 1;

// A linear congruential step keeping the top 15 of the low 31 bits, as the classic
// C library generator does.
int32_t Step(uint32_t &state) {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

} // namespace

void RandomSeed(uint32_t seed) { gRandomState = seed; }
int32_t RandomNext() { return Step(gRandomState); }
int32_t RandomBelow(int32_t n) { return RandomNext() % n; }

void EffectRandomSeed(uint32_t seed) { gEffectState = seed; }
int32_t EffectRandomNext() { return Step(gEffectState); }
int32_t EffectRandomBelow(int32_t n) { return EffectRandomNext() % n; }

sRandomState GetRandomState() { return {gRandomState, gEffectState}; }

void SetRandomState(const sRandomState &state) {
    gRandomState = state.rules;
    gEffectState = state.effects;
}
