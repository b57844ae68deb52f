#ifndef ZIMBREL_MATCH_SCENERY_H
#define ZIMBREL_MATCH_SCENERY_H

#include <cstdint>

#include "match/widgets.h"

// The match digits of the panel picture, rows 803 to 829.
extern const sChiffre chiffresLevel[10];
// Element v: how far the star of the v-th victory has appeared (0 to 1); element 0
// belongs to no star.
extern float player1Stars[4];
extern float player2Stars[4];

// The tiled background with the scenery's panel screen, captions and faces, built
// once per match into surf_renderedBackground.
void PrerenderBackGround();
// Both faces and their frames.
void DisplayShadow();
// The five fixed captions.
void DisplayPlayerInfo();
// The victory stars: a new one spins in from nine times its size; plays the star sound.
void DisplayStars();
void ResetStarZoom();
// gCurrentLevel, centred on x 320.
void DisplayLevelNumber();
// A number drawn leftwards from its last digit, which starts at x px, top at py.
void DisplayNumberFromRight(int32_t numbertodisp, int32_t px, int32_t py);
// The index of the digit's glyph in chiffresLevel, or -1.
int32_t GetLvlChiffreIndex(char pchiffre);

#endif
