#include "match/rules/sounds.h"

namespace {

std::vector<sBoardSound> gSounds;

} // namespace

void HearBoardSound(ENUM_BOARD_SOUND sound, int32_t factor, bool unlessPlaying) {
    gSounds.push_back({sound, factor, unlessPlaying});
}

const std::vector<sBoardSound> &BoardSounds() { return gSounds; }

void ClearBoardSounds() { gSounds.clear(); }
