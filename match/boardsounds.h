#ifndef ZIMBREL_MATCH_BOARDSOUNDS_H
#define ZIMBREL_MATCH_BOARDSOUNDS_H

// Plays the sounds the rules asked for (BoardSounds), in order, each at its factor of
// the effects volume, then clears them. A sound asked for unless its sample plays
// already is left out while it does.
void PlayBoardSounds();

#endif
