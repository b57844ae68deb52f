#ifndef ZIMBREL_MATCH_BOARDSOUNDS_H
#define ZIMBREL_MATCH_BOARDSOUNDS_H

class KSound;

// Samples shared by both boards, null until LoadBoardSounds: a program loads them once
// its sound has started (never while its static objects are built), and frees them.
extern KSound *snd_combo[5];
extern KSound *snd_black;
extern KSound *snd_rotate;
extern KSound *snd_cissors;
extern KSound *snd_thunder;
void LoadBoardSounds(); // a second call finds them loaded
void FreeBoardSounds();

// Plays the sounds the rules asked for (BoardSounds), in order, each at its factor of
// the effects volume, then clears them. A sound asked for unless its sample plays
// already is left out while it does.
void PlayBoardSounds();

#endif
