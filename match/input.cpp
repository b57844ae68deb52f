#include "match/input.h"

#include "board/CPlayer.h"
#include "kit/KInput.h"

uint8_t ReadLiveInput(const CPlayer &board) {
    uint8_t mask = 0;
    for (int32_t slot = 0; slot < 5; ++slot)
        if (KInput::isPressed(board.playerKey[slot])) mask |= static_cast<uint8_t>(1u << slot);
    return mask;
}
