#ifndef ZIMBREL_MATCH_RULES_SETUP_H
#define ZIMBREL_MATCH_RULES_SETUP_H

// What a match is played with: chosen before it starts and fixed while it runs, the
// only choices of the players that the rules read. The game makes it from the player's
// settings and controls, a replay from its [match] section, online play from the
// host's start packet; the rules never read the settings themselves.

#include <cstdint>

#include "match/rules/handling.h"

struct sMatchSetup {
    int32_t nbPlayers = 1;       // humans: 1 (the right board is the computer) or 2
    int8_t boardMode = 2;        // board game mode (GAMEMODE_...)
    int32_t difficulty = 0;      // 0 easy, 1 medium, 2 hard, 3 the planning computer
    int32_t groupBlob = 4;       // the smallest group that vanishes in blob mode, 2 to 5
    int32_t groupWater = 2;      // and in water mode
    int32_t level = 1;           // the level the match starts at
    bool computerOnLeft = false; // the left board is the computer too (the simulator)
    // The simulator's computers may each play a difficulty of their own, left and
    // right; -1 plays `difficulty`.
    int32_t computerDifficulty[2] = {-1, -1};
    // The choices that belong to one player, left and right: each human board's
    // handling; a computer's board plays the defaults.
    sHandling handling[2];
};

#endif
