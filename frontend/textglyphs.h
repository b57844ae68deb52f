#ifndef ZIMBREL_FRONTEND_TEXTGLYPHS_H
#define ZIMBREL_FRONTEND_TEXTGLYPHS_H

#include <cstdint>

// Where each character lies on the text sheet (gfx/text.tga): one table per
// text size, drawn and written by the art generator with the sheet itself.

struct sGlyph {
    uint32_t code;          // the character, a Unicode code point
    int16_t x1, y1, x2, y2; // its rectangle on the sheet, x2 and y2 exclusive; empty for a space
    int16_t left;           // from the pen to the rectangle's left edge
    int16_t advance;        // from this character's pen to the next one's
};

struct sGlyphSet {
    const sGlyph *glyphs; // ordered by code
    int32_t count;
    int32_t height; // of a line of capitals, with their outline and shadow
    int32_t top;    // from a rectangle's top down to the capitals' outline
};

// [0] the small text, [1] the large text.
extern const sGlyphSet gTextGlyphs[2];

#endif
