#ifndef ZIMBREL_MATCH_RULES_HANDLING_H
#define ZIMBREL_MATCH_RULES_HANDLING_H

#include <cstdint>

// How a player's pair answers the keys. The defaults are the game's own handling, frame
// for frame: a turn that does not fit is refused, a sideways move slides a column in 10
// frames. Each board plays its own player's handling; the computer always plays these
// defaults.
struct sHandling {
    // A turn refused by a wall or the stack (where the pair would stand, or the cell
    // diagonally below that it sweeps) is tried again with the pair one column away from
    // what blocked it; and a turn key pressed again within halfTurnFrames of a refused
    // turn turns the pair half round, which is how it turns in a one-column gap.
    bool wallKick = false;
    int32_t halfTurnFrames = 8;
    // A sideways move lands in the next column at once when the pair fits there, in
    // place of the 10-frame slide; a held key steps again every stepFrames frames once
    // it has been held longer than the repeat delay.
    bool quickStep = false;
    int32_t stepFrames = 2;
    // Frames a sideways key must be held before the pair moves on past its first
    // column; 0 moves on at once.
    int32_t repeatDelay = 0;

    // The same within the bounds the rules play: no negative delay, a step every 1 to 6 frames.
    sHandling Bounded() const;

    bool operator==(const sHandling &o) const {
        return wallKick == o.wallKick && halfTurnFrames == o.halfTurnFrames && quickStep == o.quickStep &&
               stepFrames == o.stepFrames && repeatDelay == o.repeatDelay;
    }
    bool operator!=(const sHandling &o) const { return !(*this == o); }
};

// The steps' repeat a player may choose, in frames.
constexpr int32_t HANDLING_MIN_STEP_FRAMES = 1;
constexpr int32_t HANDLING_MAX_STEP_FRAMES = 6;

inline sHandling sHandling::Bounded() const {
    sHandling h = *this;
    if (h.repeatDelay < 0) h.repeatDelay = 0;
    if (h.stepFrames < HANDLING_MIN_STEP_FRAMES) h.stepFrames = HANDLING_MIN_STEP_FRAMES;
    if (h.stepFrames > HANDLING_MAX_STEP_FRAMES) h.stepFrames = HANDLING_MAX_STEP_FRAMES;
    return h;
}

#endif
