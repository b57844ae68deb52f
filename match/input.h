#ifndef ZIMBREL_MATCH_INPUT_H
#define ZIMBREL_MATCH_INPUT_H

#include <cstdint>

#include "match/rules/input.h"

class CPlayer;

// The live keys the player bound for the board as this frame's input mask (ENUM_INPUT
// bits). Every board has a key set, the computer's too: its down key still hurries its lock.
uint8_t ReadLiveInput(const CPlayer &board);

#endif
