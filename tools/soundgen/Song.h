#ifndef ZIMBREL_SOUNDGEN_SONG_H
#define ZIMBREL_SOUNDGEN_SONG_H

#include "tools/soundgen/Xm.h"

// The order positions at which the game starts its tunes. Each tune runs from
// its start to the order before the next one (the continue tune to the end)
// and never leaves that range; order 0 is a short silence.
constexpr int kOrderMatchOne = 1;
constexpr int kOrderMatchTwo = 28;
constexpr int kOrderTitle = 70;
constexpr int kOrderContinue = 74;

// The whole "zimbrel.xm": instruments, patterns and orders.
xm::Module zimbrelModule();

#endif
