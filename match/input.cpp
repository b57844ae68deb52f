/*
 * Reads the bound keys held right now through the key set the board carries.
 */
#include "match/input.h"

#include "board/CPlayer.h"
#include "frontend/bindings.h"
#include "kit/KInput.h"

uint8_t ReadLiveInput(const CPlayer &board) { return KeysHeld(gControls, board._keySet, KInput::isPressed); }
