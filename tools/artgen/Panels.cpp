// The match panels: each file holds the panel screens of two sceneries
// (rows 0-479 and 480-959) and, right of x 640, the match's glass, water,
// banners, captions and digits in that pair's style.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Faces.h"
#include "tools/artgen/Sceneries.h"
#include "tools/artgen/Sheets.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The see-through parts of a panel screen, relative to its top row.
const sRect kWells[2] = {{20, 20, 261, 441}, {380, 20, 621, 441}};
const sRect kFaceFrames[2] = {{269, 197, 374, 292}, {269, 325, 374, 420}};
const double kFaceInset = 6, kFaceRadius = 10;

sCaptionStyle captionStyle(int s)
{
    const sScenery &sc = scenery(s);
    sCaptionStyle st;
    st.top = sc.captionTop;
    st.bottom = sc.captionBottom;
    st.outline = sc.ink;
    st.outlineWidth = 3.0;
    st.shadow = 1.5;
    return st;
}

// A frame of the scenery's material around a rectangle, outside it.
void frameAround(cairo_t *cr, const sScenery &sc, double x1, double y1, double x2, double y2, double thick, double r)
{
    cairo_new_path(cr);
    roundedRect(cr, x1 - thick, y1 - thick, x2 - x1 + 2 * thick, y2 - y1 + 2 * thick, r);
    glossyFill(cr, sc.frame, 0.35, 0.3, 2.0, sc.ink);
    roundedRect(cr, x1 - 1.5, y1 - 1.5, x2 - x1 + 3, y2 - y1 + 3, 3);
    setColour(cr, sc.ink);
    cairo_fill(cr);
    // Lit upper-left rim.
    roundedRect(cr, x1 - thick + 2.5, y1 - thick + 2.5, x2 - x1 + 2 * thick - 5, y2 - y1 + 2 * thick - 5, r - 2);
    setColour(cr, sc.frameLight, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

} // namespace

void paintPanelScreen(cairo_t *cr, int s)
{
    const sScenery &sc = scenery(s);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 640, 480);
    cairo_clip(cr);
    paintLandscape(cr, s, 640, 480);
    // The wells' frames.
    for (const sRect &w : kWells)
        frameAround(cr, sc, w.x1, w.y1, w.x2, w.y2, 7, 12);
    // Middle column: the next-pair box, the level plaque, the two face
    // frames and the versus badge.
    drawPlaque(cr, 264, 30, 113, 114, 12, sc.plaque, sc.ink);
    roundedRect(cr, 268, 61, 105, 80, 8);
    setColour(cr, darker(sc.plaque, 0.35), 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, 320.5, 64);
    cairo_line_to(cr, 320.5, 138);
    setColour(cr, sc.frameLight, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawPlaque(cr, 272, 147, 97, 49, 12, sc.plaque, sc.ink);
    for (const sRect &f : kFaceFrames) {
        roundedRect(cr, f.x1, f.y1, f.w(), f.h(), kFaceRadius + 3);
        glossyFill(cr, sc.frame, 0.4, 0.3, 2.0, sc.ink);
        roundedRect(cr, f.x1 + kFaceInset - 1.5, f.y1 + kFaceInset - 1.5, f.w() - 2 * kFaceInset + 3,
                    f.h() - 2 * kFaceInset + 3, kFaceRadius + 1);
        setColour(cr, sc.ink);
        cairo_fill(cr);
    }
    drawPlaque(cr, 302, 294, 47, 30, 12, sc.frame, sc.ink);
    drawPlaque(cr, 298, 422, 45, 16, 8, sc.frame, sc.ink);
    // Score plaques along the bottom.
    drawPlaque(cr, 13, 442, 255, 34, 12, sc.plaque, sc.ink);
    drawPlaque(cr, 373, 442, 255, 34, 12, sc.plaque, sc.ink);
    // The see-through windows.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const sRect &w : kWells) {
        cairo_rectangle(cr, w.x1, w.y1, w.w(), w.h());
        cairo_fill(cr);
    }
    for (const sRect &f : kFaceFrames) {
        roundedRect(cr, f.x1 + kFaceInset, f.y1 + kFaceInset, f.w() - 2 * kFaceInset, f.h() - 2 * kFaceInset,
                    kFaceRadius);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void paintMatchScene(cairo_t *cr, int s)
{
    CCanvas tile(64, 64);
    paintWellTile(tile.cr(), s, 64, 64);
    for (int y = 0; y < 480; y += 64)
        for (int x = 0; x < 640; x += 64)
            paintCanvas(cr, tile, x, y);
    // Bottom rows of both wells, a different game mode for each scenery.
    static const char *rows[2][4] = {{"......", "..1...", "0.12.3", "001233"},
                                     {"......", "4.....", "44.20.", "143201"}};
    int mode = s % 3;
    for (int side = 0; side < 2; ++side)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) {
                char k = rows[side][r][c];
                if (k == '.')
                    continue;
                int colour = k - '0', row = 7 + r;
                double x = (side ? 380 : 20) + 40 * c - 1, y = 23 + 38 * row;
                double cx = x + 19.5, cy = y + 18.8;
                if (mode == 0) {
                    drawBlob(cr, colour, 0, cx, cy, 1);
                } else if (mode == 1) {
                    if ((c + r) % 2)
                        drawAnimal(cr, colour, 0, cx, cy, 1);
                    else
                        drawFood(cr, colour, cx, cy, 1);
                } else if ((c + r) % 3 == 0) {
                    drawDrop(cr, colour, 0, cx, cy, 1);
                } else {
                    auto same = [&](int rr, int cc) {
                        if (rr < 0 || rr > 3 || cc < 0 || cc > 5 || rows[side][rr][cc] != k)
                            return false;
                        return (cc + rr) % 3 != 0;
                    };
                    sSides j{same(r - 1, c), same(r, c + 1), same(r + 1, c), same(r, c - 1)};
                    drawSponge(cr, colour, j, x, y, 1);
                }
            }
    // The panel screen clears its windows, so it is drawn apart first.
    CCanvas frames(640, 480);
    paintPanelScreen(frames.cr(), s);
    paintCanvas(cr, frames, 0, 0);
    drawFace(cr, 0, 269, 198);
    drawFace(cr, 2 + s % 5, 269, 326);
    // The face frames come from the panel screen again, one row lower.
    for (int k = 0; k < 2; ++k) {
        const sRect &f = kFaceFrames[k];
        cairo_save(cr);
        cairo_rectangle(cr, f.x1, f.y1 + 1, f.w(), f.h());
        cairo_clip(cr);
        paintCanvas(cr, frames, 0, 1);
        cairo_restore(cr);
    }
}

namespace {

// The glass sheet that covers a well between rounds.
void glass(cairo_t *cr, int s)
{
    const sScenery &sc = scenery(s);
    const double x = 641, y = 0, w = 241, h = 421;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_pattern_t *g = cairo_pattern_create_linear(x, y, x + w, y + h);
    sRGB a = mix(rgbHex(0xe8f8ff), sc.frameLight, 0.15), b = mix(rgbHex(0xa8d8f0), sc.frame, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, 0.75);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Diagonal shine bands.
    static const double bands[][2] = {{-60, 46}, {20, 14}, {120, 60}, {215, 10}, {300, 30}};
    for (const auto &band : bands) {
        cairo_move_to(cr, x + band[0], y + h);
        cairo_line_to(cr, x + band[0] + band[1], y + h);
        cairo_line_to(cr, x + band[0] + band[1] + 240, y);
        cairo_line_to(cr, x + band[0] + 240, y);
        cairo_close_path(cr);
        setColour(cr, {1, 1, 1}, 0.75);
        cairo_fill(cr);
    }
    // A sparkle of the glass's edge along the bottom, where it shows as it
    // slides.
    cairo_rectangle(cr, x, y + h - 7, w, 7);
    setColour(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y + h - 9, w, 2);
    setColour(cr, sc.ink, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The water, drawn in thin strips from the wavy surface down to the well's
// bottom.
void water(cairo_t *cr, int panel)
{
    static const uint32_t tint[3][2] = {{0x6fd0f0, 0x1a6aa8}, {0xc8a0ff, 0x5a3aa8}, {0x7ae8e0, 0x1a8a9a}};
    const double x = 641, y = 422, w = 238, h = 159;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    sRGB top = rgbHex(tint[panel][0]), deep = rgbHex(tint[panel][1]);
    setVerticalGradient(cr, y, y + h, top, deep);
    cairo_paint(cr);
    // Caustic light lines.
    for (int k = 0; k < 9; ++k) {
        double y0 = y + 14 + k * 16;
        cairo_new_path(cr);
        for (double px = x; px <= x + w; px += 2)
            cairo_line_to(cr, px, y0 + 3 * std::sin((px - x) * 0.09 + k * 1.7) + 2 * std::sin((px - x) * 0.23 + k));
        setColour(cr, {1, 1, 1}, 0.28 - k * 0.02);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Foam at the surface.
    cairo_rectangle(cr, x, y, w, 3);
    setColour(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y + 3, w, 3);
    setColour(cr, lighter(top, 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
}

void caption(cairo_t *cr, const sRect &box, const char *text, const sCaptionStyle &st)
{
    drawCaption(cr, box, text, st);
}

void banners(cairo_t *cr, int s)
{
    const sScenery &sc = scenery(s);
    sCaptionStyle st = captionStyle(s);
    sCaptionStyle big = st;
    big.outlineWidth = 4.5;
    big.shadow = 3;

    // Are you ready?
    drawPlaque(cr, 646, 586, 187, 54, 16, sc.plaque, sc.ink, 2.5);
    caption(cr, {652, 589, 828, 638}, "ARE YOU\nREADY?", st);
    // Chains.
    drawBurst(cr, 933, 618, 86, 31, 14, rgbHex(0xF0E442), sc.ink);
    caption(cr, {858, 594, 1010, 644}, "YEAH!", big);
    drawBurst(cr, 765.5, 866, 111, 36, 18, rgbHex(0xE69F00), sc.ink);
    drawBurst(cr, 765.5, 866, 88, 27, 18, rgbHex(0xF0E442), sc.ink);
    caption(cr, {680, 836, 852, 898}, "YIPPEE!", big);
    // Pause, and how to go on: the P key or a pad's Start.
    drawPlaque(cr, 889, 848, 120, 45, 14, sc.frame, sc.ink, 2.5);
    caption(cr, {900, 849, 998, 872}, "PAUSE", st);
    sCaptionStyle hint = st;
    hint.outlineWidth = 2.2;
    hint.shadow = 0;
    hint.shine = 0;
    hint.padding = 0.5;
    caption(cr, {893, 872, 1005, 892}, "PRESS P OR START", hint);
    // Lose and win: the lose sign stops two rows short of the win sign.
    drawPlaque(cr, 890, 445, 129, 64, 16, rgbHex(0x6a7088), rgbHex(0x1c2030), 2.5);
    sCaptionStyle lose = st;
    lose.top = rgbHex(0xe8eef8);
    lose.bottom = rgbHex(0x9aa8c0);
    lose.outline = rgbHex(0x1c2030);
    caption(cr, {896, 449, 1013, 505}, "YOU\nLOSE", lose);
    drawPlaque(cr, 890, 513, 129, 64, 16, rgbHex(0xf0b820), rgbHex(0x5a3a00), 2.5);
    drawEmblem(cr, 1, 903, 527, 14, {1, 1, 1}, 0.9, 0, {0, 0, 0});
    drawEmblem(cr, 1, 1006, 562, 12, {1, 1, 1}, 0.9, 0, {0, 0, 0});
    sCaptionStyle win = st;
    win.top = rgbHex(0xffffff);
    win.bottom = rgbHex(0xfff0a0);
    win.outline = rgbHex(0x5a3a00);
    caption(cr, {896, 517, 1013, 573}, "YOU\nWIN!", win);
    // Countdown.
    sCaptionStyle count = big;
    count.outlineWidth = 5;
    count.top = rgbHex(0xffffff);
    count.bottom = sc.captionBottom;
    caption(cr, {660, 655, 730, 758}, "3", count);
    caption(cr, {750, 655, 823, 758}, "2", count);
    caption(cr, {837, 656, 907, 758}, "1", count);
    // The start shout: it shows at a fifth of its opacity too, on the darkest
    // well. Its letters are white to sky over a deep blue outline and its burst
    // white in a reddish purple, so that faded over any well they stay lighter than
    // the well and ringed with dark, and never mix into a muddy hue (yellow and
    // orange over the meadow's green went olive).
    drawBurst(cr, 734, 958, 84, 52, 16, rgbHex(0xCC79A7), sc.ink);
    drawBurst(cr, 734, 958, 70, 42, 16, rgbHex(0xFFF4FA), sc.ink);
    sCaptionStyle go = count;
    go.top = rgbHex(0xffffff);
    go.bottom = rgbHex(0xBFE6FF);
    go.outline = rgbHex(0x0b1f4a);
    go.outlineWidth = 6;
    go.embolden = 1.5;
    caption(cr, {670, 922, 798, 994}, "GO!", go);
    // Continue prompt.
    drawPlaque(cr, 828, 917, 191, 47, 16, sc.plaque, sc.ink, 2.5);
    caption(cr, {834, 920, 1014, 961}, "CONTINUE?", st);
    // Yes and no keep well inside their rectangles, so that even both swollen to
    // 1.2 times their size they stay apart; a light rim lifts them off the
    // face behind them.
    auto answer = [&](const sRect &r, sRGB base, sRGB line, const char *text) {
        roundedRect(cr, r.x1 - 1.5, r.y1 - 1.5, r.w() + 3, r.h() + 3, 13);
        setColour(cr, rgbHex(0xfff6d8));
        cairo_fill(cr);
        drawPlaque(cr, r.x1, r.y1, r.w(), r.h(), 12, base, line, 2.5);
        caption(cr, {r.x1 + 5, r.y1 + 3, r.x2 - 5, r.y2 - 3}, text, st);
    };
    answer({845, 977, 911, 1008}, rgbHex(0x2f9a5a), rgbHex(0x0e3a20), "YES");
    answer({944, 977, 994, 1008}, rgbHex(0xc03a3a), rgbHex(0x3a0e0e), "NO");
    // The time left: a frame and its filling, which the prompt draws cut to the
    // share of the time that remains; and the veil laid over the frozen match.
    drawPlaque(cr, 887, 3, 130, 14, 7, sc.plaque, sc.ink, 2);
    roundedRect(cr, 889, 5, 126, 10, 5);
    setColour(cr, darker(sc.plaque, 0.5));
    cairo_fill(cr);
    setVerticalGradient(cr, 22, 32, rgbHex(0xfff27a), rgbHex(0xE69F00));
    cairo_rectangle(cr, 889, 22, 126, 10);
    cairo_fill(cr);
    cairo_rectangle(cr, 889, 23, 126, 3);
    setColour(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
    cairo_rectangle(cr, 1000, 420, 16, 16);
    setColour(cr, darker(sc.ink, 0.4), 0.55);
    cairo_fill(cr);
}

void scoreboardPieces(cairo_t *cr, int s)
{
    sCaptionStyle st = captionStyle(s);
    st.shadow = 1;
    st.outlineWidth = 2.6;
    caption(cr, {657, 772, 763, 797}, "PLAYER 1", st);
    caption(cr, {778, 772, 888, 797}, "PLAYER 2", st);
    caption(cr, {903, 772, 969, 797}, "NEXT", st);
    caption(cr, {981, 774, 1016, 794}, "VS", st);
    // Row 828 is shared with the long-chain banner: everything here stops
    // on row 827. The level number is drawn 18 rows below its caption, so the
    // caption keeps to the upper rows and the digits to the lower ones, a gap
    // between them.
    sCaptionStyle level = st;
    level.outlineWidth = 2.4;
    level.padding = 0.5;
    caption(cr, {654, 803, 738, 821}, "LEVEL", level);
    static const int x1[10] = {749, 771, 789, 810, 831, 851, 872, 892, 913, 935};
    static const int x2[10] = {768, 786, 805, 828, 848, 870, 891, 911, 932, 954};
    sCaptionStyle digit = st;
    digit.padding = 0.5;
    digit.maxSize = 30;
    for (int d = 0; d < 10; ++d) {
        sRect box{x1[d], 806, x2[d], 828};
        digit.maxSize = std::min(digit.maxSize, 30.0);
        char text[2] = {char('0' + d), 0};
        caption(cr, box, text, digit);
    }
    // The victory star.
    cairo_save(cr);
    cairo_rectangle(cr, 981, 813, 26, 24);
    cairo_clip(cr);
    starPath(cr, 994, 825.8, 12, 5.6, 5, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glossyFill(cr, rgbHex(0xF0C020), 0.55, 0.25, 1.6, rgbHex(0x5a3a00));
    cairo_restore(cr);
}

// Copies a piece of the sheet to the screen, as the game draws it.
void blit(cairo_t *cr, const CCanvas &sheet, const sRect &src, double x, double y)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, src.w(), src.h());
    cairo_clip(cr);
    paintCanvas(cr, sheet, x - src.x1, y - src.y1);
    cairo_restore(cr);
}

// The match screen as the game composes it, for review.
void matchPreview(const CCanvas &sheet, int s, const std::string &path)
{
    CCanvas screen(640, 480);
    cairo_t *cr = screen.cr();
    paintMatchScene(cr, s);
    blit(cr, sheet, {903, 772, 969, 797}, 289, 37);
    blit(cr, sheet, {654, 803, 738, 829}, 279, 150);
    blit(cr, sheet, {981, 774, 1016, 794}, 308, 300);
    blit(cr, sheet, {657, 772, 763, 797}, 19, 445);
    blit(cr, sheet, {778, 772, 888, 797}, 380, 445);
    blit(cr, sheet, {771, 803, 786, 829}, 320 - 7, 168);
    blit(cr, sheet, {981, 813, 1007, 837}, 270, 266);
    // Scores 120 and 45, drawn from their last digit leftwards.
    blit(cr, sheet, {749, 803, 768, 829}, 242, 445);
    blit(cr, sheet, {789, 803, 805, 829}, 242 - 16, 445);
    blit(cr, sheet, {771, 803, 786, 829}, 242 - 16 - 15, 445);
    blit(cr, sheet, {851, 803, 870, 829}, 600, 445);
    blit(cr, sheet, {831, 803, 848, 829}, 600 - 17, 445);
    // The next pairs.
    drawBlob(cr, 1, 0, 270 + 20.5, 63 + 19, 1);
    drawBlob(cr, 3, 0, 270 + 20.5, 101 + 19, 1);
    drawBlob(cr, 0, 0, 330 + 20.5, 63 + 19, 1);
    drawBlob(cr, 4, 0, 330 + 20.5, 101 + 19, 1);
    blit(cr, sheet, {844, 585, 1022, 651}, 380 + 40, 150);
    screen.writePng(path);
}

} // namespace

void makePanels(const sOutput &out)
{
    for (int panel = 0; panel < 3; ++panel) {
        CCanvas sheet(1024, 1024);
        cairo_t *cr = sheet.cr();
        for (int half = 0; half < 2; ++half) {
            cairo_save(cr);
            cairo_translate(cr, 0, half * 480);
            paintPanelScreen(cr, panel * 2 + half);
            cairo_restore(cr);
        }
        glass(cr, panel * 2);
        water(cr, panel);
        banners(cr, panel * 2);
        scoreboardPieces(cr, panel * 2);
        char name[32];
        std::snprintf(name, sizeof name, "panel%d", panel + 1);
        sheet.writeTga(outPath(out.data, std::string("gfx/") + name + ".tga"), true);
        if (!out.preview.empty()) {
            sheet.writePng(outPath(out.preview, std::string(name) + ".png"));
            for (int half = 0; half < 2; ++half)
                matchPreview(sheet, panel * 2 + half,
                             outPath(out.preview, "match" + std::to_string(panel * 2 + half) + ".png"));
        }
    }
}
