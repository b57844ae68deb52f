#ifndef ZIMBREL_FRONTEND_OPTIONS_H
#define ZIMBREL_FRONTEND_OPTIONS_H

#include <cstdint>

#include "match/widgets.h"

// The options screen: the two volumes, the scenery and the credits. Changes go
// straight into completeSettings; the music volume reaches the playing music at
// once.

// A volume bar's screen rectangle, edges included.
struct sVolume {
    int32_t x1, y1, x2, y2;
};

// The - and + buttons of the music row (0, 1) and the effects row (2, 3); only
// their rectangles are used, as screen hit boxes, edges included.
extern smenus VolumeButtons[4];
// [0] the music bar, [1] the effects bar.
extern const sVolume volumeBars[2];
// Working copies: [0] the music volume, [1] the effects volume.
extern int32_t volume[2];
// The three credit lines, shown one at a time, fading in and out.
extern const smenus CreditsTable[3];
// The credits keep their place from one visit of the screen to the next.
extern int32_t curName;
extern float Alpha;
extern float AlphaSpeed;

// Runs the screen until the back button has slid it away or the window closes;
// leaves gDecaloScroll at 640 with speed -20 for the main buttons to slide back.
void DoTheOptions();
// One frame of each panel. The volumes answer only while nothing slides.
void DisplayVolumes();
void DisplaySkin();
void DisplaySkinSelection();
void DisplayCredits();
#endif
