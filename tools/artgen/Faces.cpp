// The faces beside the wells: two cheerful players and five computer
// opponents, one per level, each more fearsome than the last.

#include "tools/artgen/Faces.h"

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sheets.h"

#include <cmath>
#include <string>

namespace {

// Size of one face in pixels. The features below are placed by absolute numbers inside this box,
// 52.5 being W / 2, and makeFaces repeats 105 and 95 for its canvases, so a new size means
// changing all of them together.
const double W = 105, H = 95;

// Paints the whole box, so each face calls it before anything else; whatever was drawn earlier
// would be covered.
void backdrop(cairo_t *cr, sRGB inner, sRGB outer, bool rays)
{
    // The outer circle's radius is 73.5, just past the 70.8 from the centre to a corner, so the
    // fade to the outer colour spans the whole box without a flat rim.
    cairo_pattern_t *g = cairo_pattern_create_radial(W / 2, H * 0.45, 4, W / 2, H / 2, W * 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (rays) {
        // Twelve wedges, one every 30 degrees and 0.24 radians wide, so neighbours touch only at
        // the centre. They reach out 90, beyond the corners, and rely on the clip set in drawFace
        // to be cut off at the edge. All gather in one path and are filled once.
        for (int i = 0; i < 12; ++i) {
            double a = i * M_PI / 6;
            cairo_move_to(cr, W / 2, H / 2);
            cairo_line_to(cr, W / 2 + 90 * std::cos(a - 0.12), H / 2 + 90 * std::sin(a - 0.12));
            cairo_line_to(cr, W / 2 + 90 * std::cos(a + 0.12), H / 2 + 90 * std::sin(a + 0.12));
            cairo_close_path(cr);
        }
        setColour(cr, lighter(inner, 0.3), 0.25);
        cairo_fill(cr);
    }
}

// Fills and outlines with the same ellipse: the fill keeps the path for the stroke. Half of the
// 2.4 line falls outside rx and ry. The light spot sits up and to the left of the centre, in
// proportion to the radii, so heads of different sizes are lit alike.
void head(cairo_t *cr, double cx, double cy, double rx, double ry, sRGB skin)
{
    ellipsePath(cr, cx, cy, rx, ry);
    setRadialShading(cr, cx - rx * 0.35, cy - ry * 0.45, 2, cx, cy, rx * 1.2, lighter(skin, 0.4), 0.55, skin,
                     darker(skin, 0.22));
    cairo_fill_preserve(cr);
    setColour(cr, outlineColour(skin));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// Player one: a cheerful kid in a cap with a star.
void playerOne(cairo_t *cr)
{
    backdrop(cr, rgbHex(0x9fe0ff), rgbHex(0x2f86c8), true);
    sRGB skin = rgbHex(0xffd2a8), line = outlineColour(skin), cap = rgbHex(0xD55E00);
    // The head goes down before the cap, whose dome peaks at y 25.75, just over the head's top at
    // 54 - 28 = 26. Lowering the cap or raising the head would let skin show above it.
    head(cr, 52.5, 54, 30, 28, skin);
    // Cap with its peak to the side.
    cairo_move_to(cr, 23, 46);
    cairo_curve_to(cr, 22, 20, 82, 18, 82, 46);
    cairo_close_path(cr);
    glossyFill(cr, cap, 0.35, 0.25, 2.4, outlineColour(cap));
    cairo_move_to(cr, 70, 44);
    cairo_curve_to(cr, 84, 40, 96, 44, 98, 50);
    cairo_curve_to(cr, 90, 52, 78, 51, 70, 48);
    cairo_close_path(cr);
    glossyFill(cr, darker(cap, 0.1), 0.3, 0.2, 2.2, outlineColour(cap));
    drawEmblem(cr, 1, 48, 34, 14, rgbHex(0xF0E442), 1, 1.4, outlineColour(cap));
    drawEyes(cr, 52.5, 11.5, 57, 5.5, 6.5, 0.2, 0, false, 1, line, 1.6);
    drawBlushes(cr, 52.5, 20.5, 66, 5, 3, 0.5);
    drawOpenMouth(cr, 52.5, 69, 18, 7, line, 2, true);
}

// Player two: a cheerful kid with bunches and a heart clip.
void playerTwo(cairo_t *cr)
{
    backdrop(cr, rgbHex(0xffd0ec), rgbHex(0xc04a8a), true);
    sRGB skin = rgbHex(0xf5c69a), line = outlineColour(skin), hair = rgbHex(0x6a3a8a);
    // The bunches, centred at x 19.5 and 85.5, come before the head so that it covers their inner
    // edges.
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, 52.5 + side * 33, 58, 10, 14);
        glossyFill(cr, hair, 0.3, 0.2, 2.2, outlineColour(hair));
    }
    head(cr, 52.5, 56, 29, 28, skin);
    // The first curve arches over the head, peaking at y 27 against the head's top at 28; the next
    // two run back from right to left as the fringe, leaving the face free.
    cairo_move_to(cr, 23, 54);
    cairo_curve_to(cr, 20, 18, 85, 18, 82, 54);
    cairo_curve_to(cr, 74, 40, 62, 34, 52, 36);
    cairo_curve_to(cr, 42, 38, 30, 44, 23, 54);
    cairo_close_path(cr);
    glossyFill(cr, hair, 0.3, 0.2, 2.4, outlineColour(hair));
    drawEmblem(cr, 0, 72, 32, 14, rgbHex(0xff5a8a), 1, 1.4, outlineColour(hair));
    drawEyes(cr, 52.5, 10.5, 58, 5.5, 6.5, -0.2, 0, false, 1, line, 1.6);
    drawBlushes(cr, 52.5, 19.5, 67, 5, 3, 0.55);
    drawOpenMouth(cr, 52.5, 70, 16, 7, line, 2, true);
}

// Computer opponent of fierceness f, 0 (a mischievous imp) to 4 (the
// overlord of the black critters).
void opponent(cairo_t *cr, int f)
{
    // Both tables are indexed by f without a check, so f must stay within 0 to 4; a further level
    // needs a new entry in each.
    static const uint32_t skins[5] = {0x8ad06a, 0x8a8ac0, 0xc08a4a, 0xd04a3a, 0x3a3448};
    static const uint32_t backs[5][2] = {
        {0xd8f8c0, 0x4a9a3a}, {0xd8d8ff, 0x4a4a9a}, {0xffe0a0, 0x9a5a1a}, {0xffb08a, 0x8a1a1a}, {0x8a5ac8, 0x140a28}};
    backdrop(cr, rgbHex(backs[f][0]), rgbHex(backs[f][1]), f >= 3);
    sRGB skin = rgbHex(skins[f]), line = outlineColour(skin);
    if (f == 4) {
        // Crackling charge behind the overlord.
        for (int k = 0; k < 4; ++k) {
            // Gives x 10 and 16 on the left, 88 and 94 on the right. The horns and head are
            // painted later and cover what they overlap.
            double x = k < 2 ? 10 + k * 6 : 88 + (k - 2) * 6;
            cairo_move_to(cr, x, 10);
            cairo_line_to(cr, x + 6, 30);
            cairo_line_to(cr, x - 3, 36);
            cairo_line_to(cr, x + 4, 60);
            setColour(cr, rgbHex(0xF0E442), 0.8);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        }
    }
    // Ears or horns, growing with fierceness.
    double horn = 6 + f * 4;
    for (int side = -1; side <= 1; side += 2) {
        // The base of each ear or horn lies inside the head's ellipse, which is drawn afterwards
        // and hides the join. The tip climbs from y 12.4 at f 0 to 2.8 at f 4, where horn is 22,
        // and spreads from 30 to 38 either side of the middle, still inside the box.
        cairo_move_to(cr, 52.5 + side * 14, 34);
        cairo_curve_to(cr, 52.5 + side * 20, 28 - horn * 0.5, 52.5 + side * (24 + f), 22 - horn,
                       52.5 + side * (30 + f * 2), 16 - horn * 0.6);
        cairo_curve_to(cr, 52.5 + side * 30, 30, 52.5 + side * 28, 36, 52.5 + side * 24, 40);
        cairo_close_path(cr);
        sRGB hornColour = f >= 2 ? rgbHex(0xf0e0c0) : skin;
        glossyFill(cr, hornColour, 0.3, 0.25, 2.2, outlineColour(hornColour));
    }
    double rx = 30 + f, ry = 27 + f * 0.5;
    if (f >= 3) {
        // Spiky jaw line.
        starPath(cr, 52.5, 56, rx + 4, rx - 2, 14, 0);
        glossyFill(cr, darker(skin, 0.15), 0.2, 0.3, 2.2, line);
    }
    // Drawn over the horns and the spiky shape, so only what sticks out past the ellipse stays
    // visible; the crown follows because it must lie on top.
    head(cr, 52.5, 56, rx, ry, skin);
    if (f == 4) {
        // A crown for the overlord.
        cairo_move_to(cr, 36, 34);
        cairo_line_to(cr, 36, 18);
        cairo_line_to(cr, 44, 26);
        cairo_line_to(cr, 52.5, 14);
        cairo_line_to(cr, 61, 26);
        cairo_line_to(cr, 69, 18);
        cairo_line_to(cr, 69, 34);
        cairo_close_path(cr);
        glossyFill(cr, rgbHex(0xf0c020), 0.5, 0.3, 2.0, rgbHex(0x5a3a00));
    }
    // Eyes: friendly round ones at first, narrowing and glowing later.
    double squint = 1 - f * 0.13;
    // The eye height factor falls 1, 0.87, 0.74, 0.61 for f 0 to 3; the overlord takes the glowing
    // branch and never uses it.
    bool glow = f == 4;
    for (int side = -1; side <= 1; side += 2) {
        double ex = 52.5 + side * 11.5, ey = 53;
        if (glow) {
            // A triangle with a level top edge at y 51 and its lower corner shifted 5 to the outer
            // side, which makes the two eyes mirror images.
            cairo_move_to(cr, ex - 7, ey - side * side * 2);
            cairo_line_to(cr, ex + 7, ey - 2);
            cairo_line_to(cr, ex + side * 5, ey + 4);
            cairo_close_path(cr);
            fillStroke(cr, rgbHex(0xfff070), rgbHex(0x0c0a12), 1.6);
        } else {
            drawEye(cr, ex, ey, 6, 6.5 * squint, -side * 0.3, 0.2, 1, line, 1.8);
        }
        // Brows slant more with every level.
        double slant = f * 2.2;
        // The outer end rises and the inner end sinks as f grows: from y 43 and 44 at f 0, nearly
        // level, to about 36.8 and 49.3 at f 4.
        cairo_move_to(cr, ex + side * 8, ey - 10 - slant * 0.7);
        cairo_line_to(cr, ex - side * 6, ey - 9 + slant * 0.6);
        setColour(cr, darker(skin, 0.6));
        cairo_set_line_width(cr, 3 + f * 0.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Mouth: a cheeky smirk, then a frown, then fangs.
    double my = 71;
    if (f == 0) {
        cairo_move_to(cr, 42, my - 2);
        cairo_curve_to(cr, 48, my + 5, 58, my + 4, 64, my - 4);
        setColour(cr, line);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
    } else if (f == 1) {
        cairo_move_to(cr, 43, my + 2);
        cairo_line_to(cr, 62, my - 1);
        setColour(cr, line);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
    } else {
        // A wide, wicked grin.
        double w = 18 + f * 4;
        cairo_move_to(cr, 52.5 - w / 2, my - 4);
        cairo_curve_to(cr, 52.5 - w / 4, my - 1, 52.5 + w / 4, my - 1, 52.5 + w / 2, my - 4);
        cairo_curve_to(cr, 52.5 + w / 3, my + 9, 52.5 - w / 3, my + 9, 52.5 - w / 2, my - 4);
        cairo_close_path(cr);
        fillStroke(cr, rgbHex(0x3a0a14), line, 2.2);
        // Two, four or six fangs for f 2, 3 and 4. Each sits in the middle of an equal share of
        // the mouth's width less 3 at either end: at f 2 the width is 26 and they stand at x 47.5
        // and 57.5. The sine lowers the middle ones to follow the sagging upper lip.
        int fangs = f - 1;
        for (int k = 0; k < fangs * 2; ++k) {
            double t = (k + 0.5) / (fangs * 2);
            double x = 52.5 - w / 2 + 3 + t * (w - 6);
            double top = my - 3.2 + std::sin(t * M_PI) * 2.2;
            cairo_move_to(cr, x - 2.5, top);
            cairo_line_to(cr, x + 2.5, top);
            cairo_line_to(cr, x, top + 5);
            cairo_close_path(cr);
        }
        setColour(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

} // namespace

// Save and restore keep the shift, clip and line style from leaking into the caller's context. Any
// who above 1 goes to opponent as who - 2, so 6 is the highest allowed.
void drawFace(cairo_t *cr, int who, double x, double y)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (who == 0)
        playerOne(cr);
    else if (who == 1)
        playerTwo(cr);
    else
        opponent(cr, who - 2);
    cairo_restore(cr);
}

void makeFaces(const sOutput &out)
{
    // Indexed by who, so the order must match drawFace: the players first, then the opponents by
    // level.
    static const char *names[7] = {"you", "you2", "cpu1", "cpu2", "cpu3", "cpu4", "cpu5"};
    CCanvas strip(7 * 110, 95);
    for (int who = 0; who < 7; ++who) {
        CCanvas face(105, 95);
        drawFace(face.cr(), who, 0, 0);
        face.writeTga(outPath(out.data, std::string("gfx/") + names[who] + ".tga"), false);
        paintCanvas(strip.cr(), face, who * 110, 0);
    }
    // The strip, with 5 pixels between faces, is always painted but saved only when a preview
    // folder is given.
    if (!out.preview.empty())
        strip.writePng(outPath(out.preview, "faces.png"));
}
