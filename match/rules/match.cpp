/*
 * Holds the game's own match and forwards plain names and functions to it.
 */
#include "match/rules/match.h"

#include "match/rules/core.h"

// The names the game's code knows the match it plays by, all of it one value.
sMatch gMatch;
// Assigning to gMatch overwrites its members in place, so these references stay bound and show the
// new state.
CPlayer (&player)[2] = gMatch.boards;
CDistributor &critterDistributor = gMatch.queue;
int32_t &gnbPlayers = gMatch.nbPlayers;
int32_t &gCurrentLevel = gMatch.level;
int32_t (&gRoundsWon)[2] = gMatch.roundsWon;

void RandomSeed(uint32_t seed) { gMatch.random.rules = seed; }
int32_t RandomNext() { return RandomStep(gMatch.random.rules); }
// The draw is taken modulo n, so n must not be 0.
int32_t RandomBelow(int32_t n) { return gMatch.RandomBelow(n); }

void EffectRandomSeed(uint32_t seed) { gMatch.random.effects = seed; }
int32_t EffectRandomNext() { return gMatch.EffectRandomNext(); }
int32_t EffectRandomBelow(int32_t n) { return gMatch.EffectRandomBelow(n); }

sRandomState GetRandomState() { return gMatch.random; }
void SetRandomState(const sRandomState &state) { gMatch.random = state; }

const std::vector<sBoardSound> &BoardSounds() { return gMatch.sounds; }
// Events and spark bursts stay; DropFrameOut clears all three.
void ClearBoardSounds() { gMatch.sounds.clear(); }
