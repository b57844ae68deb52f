#ifndef ZIMBREL_BOARD_RANDOM_H
#define ZIMBREL_BOARD_RANDOM_H

#include <cstdint>

// The game's one random source. It follows the C library's rand(): RandomNext()
// returns 0 to 32767 and every rule reduces a draw as RandomNext() % n, so the pieces
// depend only on the seed and the order of draws. Its own generator keeps a seeded
// sequence the same on every machine.
void RandomSeed(uint32_t seed);
int32_t RandomNext();
// RandomNext() % n, for n > 0.
int32_t RandomBelow(int32_t n);

// A second stream of the same generator for what only shows: sparks, wobbles, idle
// animations, the scenery and the tune. Nothing a rule reads comes from it, so how
// much is drawn (or whether anything is) never changes the pairs, the computer's
// moves or the garbage.
void EffectRandomSeed(uint32_t seed);
int32_t EffectRandomNext();
int32_t EffectRandomBelow(int32_t n);

// Both streams' states, for a copy of a whole match.
struct sRandomState {
    uint32_t rules;
    uint32_t effects;
};
sRandomState GetRandomState();
void SetRandomState(const sRandomState &state);

#endif
