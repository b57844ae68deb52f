#ifndef ZIMBREL_BOARD_RANDOM_H
#define ZIMBREL_BOARD_RANDOM_H

#include <cstdint>

// The game's random source. It follows the C library's rand(): a draw is 0 to 32767
// and every rule reduces one as draw % n, so the pieces depend only on the seed and the
// order of draws. Its own generator keeps a seeded sequence the same on every machine.
// A linear congruential step keeping the top 15 of the low 31 bits, as the classic C
// library generator does.
inline int32_t RandomStep(uint32_t &state) {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

// A match's two streams: the rules', and a second one for what only shows (sparks,
// wobbles, idle animations, the scenery and the tune). Nothing a rule reads comes from
// the second, so how much is drawn (or whether anything is) never changes the pairs, the
// computer's moves or the garbage.
struct sRandomState {
    uint32_t rules;
    uint32_t effects;
};

// The streams of the match the game plays (gMatch); a match of one's own draws from its
// own (sMatch::RandomBelow ...).
void RandomSeed(uint32_t seed);
int32_t RandomNext();
// RandomNext() % n, for n > 0.
int32_t RandomBelow(int32_t n);
void EffectRandomSeed(uint32_t seed);
int32_t EffectRandomNext();
int32_t EffectRandomBelow(int32_t n);
sRandomState GetRandomState();
void SetRandomState(const sRandomState &state);

#endif
