#ifndef ZIMBREL_BOARD_RENDER_H
#define ZIMBREL_BOARD_RENDER_H

// The pictures the boards draw from. The match loads them before its first frame and
// frees them when it ends; the boards only draw from them (zimbrel_board_render).

class KGraphic;

// The sprite sheet: 42 by 39 tiles numbered row by row (critters, highlights, sparks,
// specials), and the continue prompt's mouse pointer below them.
extern KGraphic *surf_sprites;
// The panel picture of the match's scenery: banners, signs, countdown digits and the
// water texture, right of x 640.
extern KGraphic *surf_bitmapMain;

#endif
