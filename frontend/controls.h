#ifndef ZIMBREL_FRONTEND_CONTROLS_H
#define ZIMBREL_FRONTEND_CONTROLS_H

// The controls screen, opened from the options screen: for each player the keys
// and pad buttons of turn, turn back, left, right and down, the repeat delay of
// sideways moves, and Defaults. A cell chosen with the mouse, the keys or a pad
// takes the next key (or button of that player's pad) pressed; Escape cancels.
// A key of the other player is refused with a word on the screen. Returns to
// the options screen by its back button or Escape, and writes controls.ini.
void DoTheControls();

#endif
