#ifndef ZIMBREL_MATCH_RULES_SOUNDS_H
#define ZIMBREL_MATCH_RULES_SOUNDS_H

// What the rules let the players hear. The rules play no sound: each one a frame asks
// for is kept in its match (sMatch::sounds), in order, and the caller plays them
// (PlayBoardSounds, beside the match's screens) or, for a frame played again by the
// rollback, drops them. Every frame of play (MatchFrame) starts with none.

#include <cstdint>
#include <vector>

enum ENUM_BOARD_SOUND : uint8_t {
    SOUND_COMBO_1 = 0, // a chain's first step (and each critter the drain sweeps away)
    SOUND_COMBO_5 = 4, // ... its fifth and later steps are silent
    SOUND_BLACK,       // garbage lands
    SOUND_ROTATE,      // the pair turns
    SOUND_SCISSORS,    // a pair of scissors cuts
    SOUND_THUNDER,     // lightning strikes
};

struct sBoardSound {
    ENUM_BOARD_SOUND sound;
    int32_t factor;     // its volume: factor times the effects volume
    bool unlessPlaying; // not when that sample plays already (two specials share one)
};

// The sounds the game's match (gMatch) asked for since they were last cleared, in order.
const std::vector<sBoardSound> &BoardSounds();
void ClearBoardSounds();

#endif
