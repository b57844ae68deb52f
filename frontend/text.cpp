/*
 * Turns UTF-8 text into glyphs cut from one shared sheet picture. NextCharacter decodes a code
 * point, GlyphOf finds its rectangle or falls back to '?', and DrawLine places it and moves the
 * pen by its advance. TextWidth walks the text the same way, so measured and drawn lines agree.
 * Measuring needs only the glyph tables, while drawing does nothing until LoadTextSheet has run.
 */
#include "frontend/text.h"

#include <algorithm>

#include "frontend/textglyphs.h"
#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"

namespace {

// Owned here; null before loading and after freeing, which DrawLine checks.
KGraphic *surf_text = nullptr;

// The next code point of UTF-8 text, moving past it; a malformed sequence
// reads as one character the sheet lacks.
uint32_t NextCharacter(const char *&p) {
    const auto byte = [](const char *q) { return static_cast<unsigned char>(*q); };
    const uint32_t first = byte(p++);
    if (first < 0x80) return first;
    int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (more < 0 || first > 0xF4) return 0xFFFD;
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for one, two or three bytes to
    // follow. For C3 A9, 0xC3 leaves 3, and 3 << 6 | 0x29 is 0xE9. The test above must come first,
    // since more may be -1.
    uint32_t code = first & (0x3Fu >> more);
    while (more-- > 0) {
        // The closing zero byte is no continuation byte either, so a sequence cut off by the end
        // of the text never reads past it.
        if ((byte(p) & 0xC0) != 0x80) return 0xFFFD; // cut short: the next byte starts afresh
        code = code << 6 | (byte(p++) & 0x3F);
    }
    return code;
}

const sGlyph *FindGlyph(const sGlyphSet &set, uint32_t code) {
    const sGlyph *end = set.glyphs + set.count;
    // The binary search relies on the table being sorted by code.
    const sGlyph *g = std::lower_bound(set.glyphs, end, code, [](const sGlyph &a, uint32_t c) { return a.code < c; });
    return g != end && g->code == code ? g : nullptr;
}

const sGlyph *GlyphOf(const sGlyphSet &set, uint32_t code) {
    const sGlyph *g = FindGlyph(set, code);
    // Still null if the set has no '?', so callers skip a null glyph.
    return g ? g : FindGlyph(set, '?');
}

const sGlyphSet &SetOf(ENUM_TEXTSIZE size) { return gTextGlyphs[size == TEXT_LARGE ? 1 : 0]; }

// Draws one line with its pen starting at (x, y); swollen lines are stretched
// about (centreX, centreY) with the pen positions, so the spacing swells too.
void DrawLine(const char *text, float x, int32_t y, ENUM_TEXTSIZE size, float alpha, float zoom, float centreX) {
    if (!surf_text || !text || alpha <= 0.0f || zoom <= 0.0f) return;
    const sGlyphSet &set = SetOf(size);
    const float centreY = static_cast<float>(y) + static_cast<float>(set.height) / 2.0f;
    const bool swollen = zoom != 1.0f;
    // stretchAlphaRect is given no alpha, so it goes through the blit colour. That is shared
    // state, hence the reset to opaque white after the loop.
    if (swollen) KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, alpha);
    float pen = x;
    for (const char *p = text; *p;) {
        const sGlyph *g = GlyphOf(set, NextCharacter(p));
        if (!g) continue;
        if (g->x2 > g->x1) {
            const float left = pen + static_cast<float>(g->left);
            const float x1 = g->x1, y1 = g->y1, x2 = g->x2, y2 = g->y2;
            const int32_t top = y - set.top;
            if (swollen) {
                // With centreX 100 and zoom 2, a left edge at 90 moves to 80. The pen itself
                // advances unzoomed, so the zoom is applied once to each position.
                const float dx = centreX + (left - centreX) * zoom;
                const float dy = centreY + (static_cast<float>(top) - centreY) * zoom;
                surf_text->stretchAlphaRect(x1, y1, x2, y2, dx, dy, dx + (x2 - x1) * zoom, dy + (y2 - y1) * zoom);
            } else if (alpha < 1.0f) {
                surf_text->blitAlphaRectFx(x1, y1, x2, y2, static_cast<int16_t>(left), static_cast<int16_t>(top), 0.0f,
                                           1.0f, alpha);
            } else {
                surf_text->blitAlphaRect(x1, y1, x2, y2, static_cast<int16_t>(left), static_cast<int16_t>(top));
            }
        }
        pen += static_cast<float>(g->advance);
    }
    if (swollen) KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace

void LoadTextSheet() {
    // A repeated call keeps the sheet already loaded instead of leaking it.
    if (surf_text) return;
    surf_text = new KGraphic;
    surf_text->loadPicture(KMiscTools::makeFilePath("data\\gfx\\text.tga"), true, false, true);
}

void FreeTextSheet() {
    delete surf_text;
    surf_text = nullptr;
}

int32_t TextWidth(const char *text, ENUM_TEXTSIZE size) {
    if (!text) return 0;
    const sGlyphSet &set = SetOf(size);
    int32_t width = 0;
    for (const char *p = text; *p;) {
        const sGlyph *g = GlyphOf(set, NextCharacter(p));
        if (g) width += g->advance;
    }
    return width;
}

int32_t TextHeight(ENUM_TEXTSIZE size) { return SetOf(size).height; }

std::string TextTheSheetShows(const std::string &text, size_t most) {
    std::string out;
    size_t kept = 0;
    for (const char *p = text.c_str(); *p && kept < most;) {
        const char *start = p;
        const uint32_t code = NextCharacter(p);
        // FindGlyph is used rather than GlyphOf so that a missing character is dropped, not turned
        // into '?'. Skipped characters do not count towards most.
        if (code < 0x20 || !FindGlyph(SetOf(TEXT_SMALL), code) || !FindGlyph(SetOf(TEXT_LARGE), code)) continue;
        // Copies the character's original bytes, so most limits characters and the result may hold
        // more bytes.
        out.append(start, p);
        ++kept;
    }
    return out;
}

void DisplayText(const char *text, int32_t x, int32_t y, ENUM_TEXTSIZE size, float alpha) {
    // At zoom 1 the centre is not used, so 0 will do.
    DrawLine(text, static_cast<float>(x), y, size, alpha, 1.0f, 0.0f);
}

// Half the width is rounded down: centreX 100 and a width of 31 start the pen at 85. The width is
// the unzoomed one, because DrawLine swells the line about centreX itself.
void DisplayTextCentred(const char *text, int32_t centreX, int32_t y, ENUM_TEXTSIZE size, float alpha, float zoom) {
    // The pen starts on a whole pixel, so that an unswollen line stays sharp.
    const int32_t x = centreX - TextWidth(text, size) / 2;
    DrawLine(text, static_cast<float>(x), y, size, alpha, zoom, static_cast<float>(centreX));
}
