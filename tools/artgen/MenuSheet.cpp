// The menu sheet: the logo, every button and caption of the front end, the
// digits of the year, the pointer, the volume bar and the scenery thumbnails.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sceneries.h"
#include "tools/artgen/Sheets.h"

#include <cmath>

namespace {

sCaptionStyle buttonStyle() { return goldCaption(3.4, 1.0, 2); }

sCaptionStyle smallStyle()
{
    sCaptionStyle st = buttonStyle();
    st.top = rgbHex(0xffffff);
    st.bottom = rgbHex(0xa8e0ff);
    st.outlineWidth = 2.8;
    st.shadow = 1.5;
    return st;
}

// The logo's letters, each in a critter colour, with the blob's antenna on
// the first and the last.
void logoHalf(cairo_t *cr, const sRect &box, const char *letters, int firstColour, bool alignRight)
{
    cairo_save(cr);
    cairo_rectangle(cr, box.x1, box.y1, box.w(), box.h());
    cairo_clip(cr);
    const double size = 62, baseline = box.y2 - 9;
    double total = 0;
    int n = 0;
    for (const char *p = letters; *p; ++p, ++n)
        total += textWidth(cr, size, std::string(1, *p)) - 2;
    double x = alignRight ? box.x2 - total - 6 : box.x1 + 6;
    for (int i = 0; i < n; ++i) {
        std::string ch(1, letters[i]);
        double w = textWidth(cr, size, ch) - 2;
        sRGB c = critterColour(firstColour + i);
        sCaptionStyle st;
        st.top = lighter(c, 0.55);
        st.bottom = c;
        st.outline = rgbHex(0x2a1640);
        st.outlineWidth = 6;
        st.embolden = 3.5;
        st.shadow = 3.5;
        st.shine = 0.45;
        st.padding = 0;
        st.maxSize = size;
        sRect cell{int(x - 6), box.y1, int(x + w + 8), box.y2};
        drawCaption(cr, cell, ch, st);
        x += w;
    }
    (void)baseline;
    cairo_restore(cr);
}

// A card with a rounded corner holding critters: the picture of a game mode.
void modeCard(cairo_t *cr, const sRect &r, int mode)
{
    cairo_save(cr);
    cairo_rectangle(cr, r.x1, r.y1, r.w(), r.h());
    cairo_clip(cr);
    drawPlaque(cr, r.x1 + 1, r.y1 + 1, r.w() - 2, r.h() - 2, 16, rgbHex(0x6a4ab0), rgbHex(0x2a1640), 2.5);
    double cx = r.cx(), cy = r.cy() + 4;
    if (mode == 0) {
        drawBlob(cr, 2, 0, cx - 38, cy + 14, 1.15);
        drawBlob(cr, 2, 4, cx - 38, cy - 22, 1.1);
        drawBlob(cr, 0, 1, cx, cy + 14, 1.15);
        drawBlob(cr, 3, 0, cx + 38, cy + 14, 1.15);
        drawBlob(cr, 1, 2, cx + 2, cy - 22, 1.1);
    } else if (mode == 1) {
        drawAnimal(cr, 0, 0, cx - 42, cy + 12, 1.2);
        drawFood(cr, 0, cx - 42, cy - 24, 1.0);
        drawAnimal(cr, 3, 0, cx, cy + 12, 1.2);
        drawFood(cr, 3, cx + 40, cy + 12, 1.1);
        drawAnimal(cr, 1, 2, cx + 2, cy - 24, 1.05);
    } else {
        drawSponge(cr, 3, {false, true, false, false}, cx - 60, cy - 6, 1.0);
        drawSponge(cr, 3, {false, false, false, true}, cx - 20, cy - 6, 1.0);
        drawDrop(cr, 3, 1, cx + 40, cy + 13, 1.1);
        drawDrop(cr, 0, 0, cx - 40, cy - 28, 0.95);
        drawSponge(cr, 0, {false, false, false, false}, cx + 20, cy - 44, 0.9);
    }
    cairo_restore(cr);
}

void nameStrip(cairo_t *cr, const sRect &r, const char *name);

void thumbnail(cairo_t *cr, int s)
{
    sRect r{152 * s + 1, 73, 152 * s + 149, 173};
    cairo_save(cr);
    roundedRect(cr, r.x1 + 2, r.y1 + 2, r.w() - 4, r.h() - 4, 10);
    cairo_clip(cr);
    cairo_translate(cr, r.x1 + 2, r.y1 + 2);
    paintLandscape(cr, s, r.w() - 4, r.h() - 4);
    // A little well with the scenery's own backdrop, and a critter in it.
    roundedRect(cr, 50, 10, 44, 56, 6);
    setColour(cr, scenery(s).frame);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 54, 14, 36, 48);
    cairo_clip(cr);
    paintWellTile(cr, s, 64, 64);
    cairo_restore(cr);
    drawBlob(cr, s % 5, 0, 72, 48, 0.62);
    cairo_restore(cr);
    roundedRect(cr, r.x1 + 2, r.y1 + 2, r.w() - 4, r.h() - 4, 10);
    setColour(cr, rgbHex(0x2a1640));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    nameStrip(cr, r, scenery(s).name);
}

void arrowButton(cairo_t *cr, const sRect &r, bool next)
{
    double cx = r.cx(), cy = r.cy();
    ellipsePath(cr, cx, cy, r.w() / 2 - 2, r.h() / 2 - 3);
    glossyFill(cr, rgbHex(0x56B4E9), 0.4, 0.3, 2.4, rgbHex(0x1a2a4a));
    double d = next ? 1 : -1;
    cairo_move_to(cr, cx - d * 6, cy - 10);
    cairo_line_to(cr, cx + d * 9, cy);
    cairo_line_to(cr, cx - d * 6, cy + 10);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, {1, 1, 1}, rgbHex(0x1a2a4a), 2);
}

void volumeBar(cairo_t *cr)
{
    // Frame at (197, 177); minus button at local x 5-28, plus at 160-182,
    // the filling shows over local x 31-157, y 6-26.
    const double x = 197, y = 177;
    drawPlaque(cr, x + 1, y + 1, 189, 36, 17, rgbHex(0x6a4ab0), rgbHex(0x2a1640), 2.2);
    roundedRect(cr, x + 30, y + 5, 128, 22, 6);
    setColour(cr, rgbHex(0x1e1030));
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        double bx = side ? x + 171 : x + 16.5, by = y + 14;
        ellipsePath(cr, bx, by, 11, 11);
        glossyFill(cr, side ? rgbHex(0x009E73) : rgbHex(0xD55E00), 0.45, 0.25, 2, rgbHex(0x2a1640));
        cairo_move_to(cr, bx - 5.5, by);
        cairo_line_to(cr, bx + 5.5, by);
        if (side) {
            cairo_move_to(cr, bx, by - 5.5);
            cairo_line_to(cr, bx, by + 5.5);
        }
        setColour(cr, {1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The filling: opaque, cut at any multiple of 9 pixels.
    cairo_pattern_t *g = cairo_pattern_create_linear(32, 0, 158, 0);
    static const uint32_t stops[4] = {0x009E73, 0x8fd14f, 0xF0E442, 0xE69F00};
    for (int i = 0; i < 4; ++i) {
        sRGB c = rgbHex(stops[i]);
        cairo_pattern_add_color_stop_rgb(g, i / 3.0, c.r, c.g, c.b);
    }
    cairo_rectangle(cr, 32, 183, 126, 20);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 32, 184, 126, 7);
    setColour(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    for (int k = 1; k < 14; ++k) {
        cairo_rectangle(cr, 32 + 9 * k - 1, 186, 1, 14);
        setColour(cr, {1, 1, 1}, 0.35);
        cairo_fill(cr);
    }
}

void playButton(cairo_t *cr, const sRect &r, bool lit)
{
    cairo_save(cr);
    cairo_rectangle(cr, r.x1, r.y1, r.w(), r.h());
    cairo_clip(cr);
    sRGB base = lit ? rgbHex(0x2fc07a) : rgbHex(0x009E73);
    drawPlaque(cr, r.x1 + 1, r.y1 + 1, r.w() - 2, r.h() - 3, 22, base, rgbHex(0x0a3a28), 3);
    sCaptionStyle st = buttonStyle();
    if (lit)
        st.bottom = rgbHex(0xfff27a);
    drawCaption(cr, {r.x1 + 30, r.y1 + 6, r.x2 - 8, r.y2 - 7}, "PLAY", st);
    double cx = r.x1 + 24, cy = r.cy() - 1;
    cairo_move_to(cr, cx - 7, cy - 10);
    cairo_line_to(cr, cx + 10, cy);
    cairo_line_to(cr, cx - 7, cy + 10);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, lit ? rgbHex(0xfff27a) : rgbHex(0xffffff), rgbHex(0x0a3a28), 2.4);
    cairo_restore(cr);
}

// A ring with a 'c' in it, 12 pixels across: pale strokes over dark ones.
void copyrightSign(cairo_t *cr, double cx, double cy)
{
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        const double lw = pass ? 1.3 : 3.0;
        setColour(cr, pass ? rgbHex(0xffffff) : rgbHex(0x1a2a4a));
        cairo_set_line_width(cr, lw);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 5.0, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 2.2, 0.25 * M_PI, 1.75 * M_PI);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A card that makes pale lettering readable on the menu's purple.
void creditCard(cairo_t *cr, const sRect &r, const std::string &text)
{
    roundedRect(cr, r.x1 + 2, r.y1 + 2, r.w() - 4, r.h() - 4, 12);
    setColour(cr, rgbHex(0x1a0e30), 0.72);
    cairo_fill_preserve(cr);
    setColour(cr, rgbHex(0xffc94a), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    drawCaption(cr, {r.x1 + 10, r.y1 + 6, r.x2 - 10, r.y2 - 6}, text, goldCaption(2.6, 0.4, 1.2));
}

// The dark strip along a scenery picture's bottom with the scenery's name.
void nameStrip(cairo_t *cr, const sRect &r, const char *name)
{
    cairo_save(cr);
    roundedRect(cr, r.x1 + 2, r.y2 - 24, r.w() - 4, 22, 10);
    cairo_clip(cr);
    cairo_rectangle(cr, r.x1, r.y2 - 24, r.w(), 24);
    setColour(cr, rgbHex(0x2a1640), 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
    sCaptionStyle st = smallStyle();
    st.outlineWidth = 2.2;
    st.shadow = 0;
    drawCaption(cr, {r.x1 + 8, r.y2 - 23, r.x2 - 8, r.y2 - 4}, name, st);
}

void sizeBadge(cairo_t *cr, const sRect &r, const char *digit)
{
    ellipsePath(cr, r.cx(), r.cy(), r.w() / 2 - 1, r.h() / 2 - 1);
    glossyFill(cr, rgbHex(0x0072B2), 0.4, 0.3, 2, rgbHex(0x10203a));
    sCaptionStyle st = smallStyle();
    st.outlineWidth = 2.2;
    st.shadow = 0;
    st.padding = 3;
    drawCaption(cr, r, digit, st);
}

} // namespace

void makeMenuSheet(const sOutput &out)
{
    CCanvas sheet(1024, 1024);
    cairo_t *cr = sheet.cr();
    sCaptionStyle button = buttonStyle(), small = smallStyle();

    logoHalf(cr, {1, 1, 280, 71}, "ZIM", 0, true);
    logoHalf(cr, {280, 1, 590, 71}, "BREL", 3, false);
    sCaptionStyle tiny = small;
    tiny.outlineWidth = 1.6;
    tiny.shadow = 0;
    tiny.padding = 0.5;
    // The menu draws this caption's rectangle (592-666) at x 500 and the year from
    // x 570, over its last five columns: the lettering keeps the last seven clear.
    // The copyright sign is drawn, not set: at this size the font's is a blot.
    drawCaption(cr, {592, 1, 645, 14}, "ZIMBREL", tiny);
    copyrightSign(cr, 652.5, 7.5);
    static const int dx1[10] = {592, 604, 612, 624, 636, 646, 658, 669, 679, 690};
    static const int dx2[10] = {603, 612, 624, 636, 646, 658, 669, 679, 690, 701};
    sCaptionStyle digit = tiny;
    digit.maxSize = 16;
    for (int d = 0; d < 10; ++d) {
        char text[2] = {char('0' + d), 0};
        drawCaption(cr, {dx1[d], 16, dx2[d], 30}, text, digit);
    }
    // The menus' pointer is drawn at the mouse less (8, 14) and every menu tests
    // its buttons near that corner, not at the mouse: the tip is the corner,
    // just inside so that its outline stays whole.
    cairo_save(cr);
    cairo_rectangle(cr, 706, 0, 41, 46);
    cairo_clip(cr);
    drawPointer(cr, 706 + 1.5, 0 + 1.5, 1.2);
    cairo_restore(cr);

    drawCaption(cr, {1, 219, 352, 246}, "1 PLAYER", button);
    drawCaption(cr, {1, 250, 224, 278}, "2 PLAYERS", button);
    drawCaption(cr, {671, 177, 826, 204}, "OPTIONS", button);
    drawCaption(cr, {829, 177, 921, 204}, "QUIT", button);
    drawCaption(cr, {924, 177, 1020, 202}, "BACK", button);
    arrowButton(cr, {750, 1, 789, 45}, false);
    arrowButton(cr, {792, 1, 831, 45}, true);
    drawCaption(cr, {230, 281, 382, 308}, "BLOBS", button);
    drawCaption(cr, {387, 281, 485, 307}, "FOOD", button);
    drawCaption(cr, {490, 281, 613, 308}, "WATER", button);
    modeCard(cr, {2, 440, 149, 538}, 0);
    modeCard(cr, {153, 440, 301, 538}, 1);
    modeCard(cr, {305, 440, 454, 538}, 2);
    drawCaption(cr, {616, 280, 825, 309}, "DIFFICULTY", small);
    // The group-size caption's two lines are drawn 24 rows apart: the first
    // keeps to its upper rows, the second to its lower ones.
    drawCaption(cr, {1, 342, 339, 363}, "SMALLEST GROUP", small);
    drawCaption(cr, {341, 350, 700, 371}, "THAT VANISHES:", small);
    drawCaption(cr, {2, 281, 225, 308}, "CHOOSE A GAME", button);
    drawCaption(cr, {1, 311, 104, 340}, "EASY", small);
    drawCaption(cr, {105, 311, 257, 340}, "MEDIUM", small);
    drawCaption(cr, {258, 311, 364, 340}, "HARD", small);
    sizeBadge(cr, {774, 210, 800, 235}, "2");
    sizeBadge(cr, {815, 210, 841, 235}, "3");
    sizeBadge(cr, {853, 210, 879, 235}, "4");
    sizeBadge(cr, {893, 210, 920, 235}, "5");
    playButton(cr, {392, 176, 528, 233}, false);
    playButton(cr, {531, 176, 667, 234}, true);
    // One size for both volume captions: the narrower box sets it.
    const sRect music{227, 250, 340, 278}, sound{344, 250, 419, 278};
    sCaptionStyle volume = small;
    volume.maxSize = captionSize(cr, sound, "SOUND", small);
    drawCaption(cr, music, "MUSIC", volume);
    drawCaption(cr, sound, "SOUND", volume);
    volumeBar(cr);
    drawCaption(cr, {671, 208, 764, 236}, "SCENERY", small);
    for (int s = 0; s < kSceneries; ++s)
        thumbnail(cr, s);
    // The random scenery: a big question mark over a jumble of all six.
    {
        sRect r{829, 239, 976, 337};
        drawPlaque(cr, r.x1 + 2, r.y1 + 2, r.w() - 4, r.h() - 4, 10, rgbHex(0x6a4ab0), rgbHex(0x2a1640), 3);
        for (int c = 0; c < 5; ++c)
            drawEmblem(cr, c, r.x1 + 20 + c * 27, r.y2 - 35, 12, lighter(critterColour(c), 0.2), 1, 1.2,
                       rgbHex(0x2a1640));
        sCaptionStyle q = button;
        q.outlineWidth = 4;
        drawCaption(cr, {r.x1 + 40, r.y1 + 5, r.x2 - 40, r.y2 - 42}, "?", q);
        nameStrip(cr, r, "Random");
    }
    // Credits, one at a time on the options screen.
    creditCard(cr, {2, 374, 302, 432}, "ZIMBREL " + out.version + "\nTHANKS FOR PLAYING!");
    creditCard(cr, {333, 374, 537, 432}, "ART, MUSIC, CODE:\nTHE ZIMBREL TEAM");
    creditCard(cr, {582, 374, 783, 432}, "MADE WITH LOVE\nAND CRITTERS");

    sheet.writeTga(outPath(out.data, "gfx/crops.tga"), true);
    if (!out.preview.empty())
        sheet.writePng(outPath(out.preview, "crops.png"));
}
