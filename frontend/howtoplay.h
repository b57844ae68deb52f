#ifndef ZIMBREL_FRONTEND_HOWTOPLAY_H
#define ZIMBREL_FRONTEND_HOWTOPLAY_H

// The rules in pages, drawn with the game's own critters: the goal and the
// colour marks, each game mode, garbage and the attacks, rounds and levels, and
// the keys as they are bound now. Opened from the options screen; BACK, Escape
// or a pad's Back return there.
void DoTheHowToPlay();

#endif
