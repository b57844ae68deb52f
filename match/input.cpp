#include "match/input.h"

#include "frontend/bindings.h"
#include "kit/KInput.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"

// A board's key set is the left well's or the right well's; alone, the player may
// have chosen player 1's keys for the left well, and the computer's well then has
// player 2's.
uint8_t ReadLiveInput(const CPlayer &board) {
    const bool leftSet = board._keySet == (gnbPlayers == 2 ? 0 : 1);
    const int32_t left = LeftWellSet(gControls, gnbPlayers);
    return KeysHeld(gControls, leftSet ? left : 1 - left, KInput::isPressed);
}
