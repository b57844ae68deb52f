#include "match/input.h"

#include "frontend/bindings.h"
#include "kit/KInput.h"
#include "match/rules/CPlayer.h"

uint8_t ReadLiveInput(const CPlayer &board) { return KeysHeld(gControls, board._keySet, KInput::isPressed); }
