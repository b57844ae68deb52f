#ifndef ZIMBREL_MATCH_WIDGETS_H
#define ZIMBREL_MATCH_WIDGETS_H

#include <cstdint>

// Records shared by the menu screens and the match: hot spots and digit glyphs.

// A button or caption: its picture (x1, y1)-(x2, y2) in a sheet, drawn with its
// top-left corner at (dx, dy), and the phase of its hover swell.
struct smenus {
    int32_t id;
    int32_t x1, y1, x2, y2;
    int32_t dx, dy;
    float sine;
};

// A digit's glyph in a picture: its character and horizontal extent.
struct sChiffre {
    char chiffre;
    int32_t x1;
    int32_t x2;
};

// Whether (x, y) is on the item's resting place, edges included.
bool IsInside(const smenus &item, int32_t x, int32_t y);
// One frame of the hover swell: the phase grows by 0.1 while hovered and wraps to 0
// at 6.28, else shrinks by 0.2 down to 0.
void AdvanceHover(smenus &item, bool hovered);
// The item's zoom for its phase, 1 to 1.2.
float HoverZoom(const smenus &item);

#endif
