/*
 * Defines one global list of sound requests, empty at start.
 */
#include "match/rules/sounds.h"

std::vector<sBoardSound> gBoardSounds;
