#ifndef ZIMBREL_FRONTEND_PREGAME_H
#define ZIMBREL_FRONTEND_PREGAME_H

#include <cstdint>

#include "match/widgets.h"

// The screen before every match: game mode, difficulty and, for the blob and
// water modes, the smallest group that vanishes; it ends with Play or Back.
// Choices go to gGameMode and completeSettings at once.

// Row i is difficulty i.
extern const smenus difficulty[3];
// Row i stands for a group size of i + 2.
extern const smenus moxelCnt[4];
// The group sizes by game mode: [0] blob mode, [2] water mode; [1] is unused.
extern int32_t moxelcountSettings[3];
// Play has been pressed during this visit of the screen.
extern bool playLaunched;

// Runs the screen; true when it ended with Play, false with Back or a closed window.
// withOnline: the two-player road, which also offers ONLINE (a match on two
// machines, played from there; the screen then returns false).
bool DisplayMenuBeforeGame(bool withOnline = false);
// One frame of each selector. The game mode answers the press; the others the release.
void DisplayGameMode();
void DisplayDifficultyLevel();
void DisplayMoxelCount();
// Draws the flickering Play button; true on a frame in which it is pressed.
bool DisplayPlayNow();

#endif
