#ifndef ZIMBREL_SOUNDGEN_TUNES_H
#define ZIMBREL_SOUNDGEN_TUNES_H

#include "tools/soundgen/Score.h"

// One tune of the module: its score, cut into patterns of rowsPerPattern rows,
// and the pattern its last row jumps back to.
struct Tune {
    music::Score score;
    int rowsPerPattern;
    int loopPattern;
};

Tune matchOneTune(); // A minor, driving
Tune matchTwoTune(); // E minor, syncopated
Tune titleTune();    // C major, bouncy and catchy
Tune continueTune(); // C minor, short and tense

// Grooves and fills the tunes share.
namespace groove {
// The stage every tune shares: echo and arpeggio on opposite sides, pads wide,
// hats a little right; lead, bass, kick and snare in the middle.
void spread(music::Score &score);
// Crash on the first row of a section.
void crash(music::Score &score, int row, int volume);
// One bar of snare (and tom) build-up ending a section; `big` adds toms.
void fill(music::Score &score, int bar, bool big);
} // namespace groove

#endif
