/*
 * Holds the colours of the sceneries and paints their landscapes and well tiles with cairo.
 * scenery, paintLandscape and paintWellTile each take s modulo kSceneries, so the colour table,
 * both switches and the ground colours must keep one common order. paintLandscape clips to the
 * picture and hands over to one painter, which works from back to front: sky, distant shapes,
 * hills and scattered details. The painters share the small helpers and one context, whose line
 * cap, line width and source carry over from call to call. Small landscape motifs usually take w /
 * 640 as their unit.
 */
#include "tools/artgen/Sceneries.h"

#include "tools/artgen/Critters.h"

#include <cmath>
#include <functional>

// The table is a static local, so the returned reference stays valid for the rest of the program.
// s must not be negative, as C++ would then give a negative remainder and an index before the
// table.
const sScenery &scenery(int s)
{
    static const sScenery all[kSceneries] = {
        {"Meadow", rgbHex(0x9a6233), rgbHex(0xd9a066), rgbHex(0x5b3a1e), rgbHex(0x3b2412), rgbHex(0xfff6a8),
         rgbHex(0xffb640)},
        {"Ocean", rgbHex(0x2a7fa8), rgbHex(0x8fd6f0), rgbHex(0x134a66), rgbHex(0x0b2b40), rgbHex(0xe8fbff),
         rgbHex(0x56B4E9)},
        {"Night Sky", rgbHex(0x3c3a7a), rgbHex(0x8a86d8), rgbHex(0x1c1a44), rgbHex(0x0e0c26), rgbHex(0xfffbe0),
         rgbHex(0xf7d154)},
        {"Candy", rgbHex(0xe0609a), rgbHex(0xffb8d8), rgbHex(0x8a2a5a), rgbHex(0x5a1238), rgbHex(0xffffff),
         rgbHex(0xffa8d0)},
        {"Desert", rgbHex(0xc07a38), rgbHex(0xf0c080), rgbHex(0x7a4418), rgbHex(0x4a2608), rgbHex(0xfff0c0),
         rgbHex(0xE69F00)},
        {"Snow", rgbHex(0x6a9cc8), rgbHex(0xdff0ff), rgbHex(0x2e5a86), rgbHex(0x18324e), rgbHex(0xffffff),
         rgbHex(0xa8dcff)},
    };
    // Larger numbers wrap round: s = 7 gives entry 1, Ocean.
    return all[s % kSceneries];
}

namespace {

// Lays the sky under everything else. It covers the whole w by h area from the origin, so a
// painter has to call it first. The fill also empties the path, which lets the next shape start
// afresh.
void gradient(cairo_t *cr, double w, double h, sRGB top, sRGB bottom)
{
    setVerticalGradient(cr, 0, h, top, bottom);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// A row of rounded hills along a base line.
void hills(cairo_t *cr, double w, double h, double base, double height, double period, double phase, sRGB colour,
           sRGB rim)
{
    // The outline runs from the bottom left corner along the crest to the bottom right corner, so
    // the fill reaches the lower edge of the picture whatever the base line is.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    // The crest is sampled every 4 units and runs up to w + 4, so the last sample reaches the
    // right edge even if w is no multiple of 4. The first sine lifts the crest by 0 to height, the
    // second shifts it by up to 0.3 * height either way. The crest therefore stays between base -
    // 1.3 * height and base + 0.3 * height: with base 300 and height 50, between y 235 and 315.
    // The waves have different lengths, period and about 1.23 * period, so the hills do not look
    // evenly repeated.
    for (double x = 0; x <= w + 4; x += 4)
        cairo_line_to(cr, x,
                      base - height * (0.5 + 0.5 * std::sin(x / period * 2 * M_PI + phase)) -
                          height * 0.3 * std::sin(x / period * 5.1 + phase * 2));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The gradient begins at base - height. Crests above that line take the first colour, since a
    // cairo gradient extends its end colours by default.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, base - height, 0, h);
    sRGB top = lighter(colour, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, darker(colour, 0.25).r, darker(colour, 0.25).g, darker(colour, 0.25).b);
    cairo_set_source(cr, g);
    // The path is kept for the rim stroke below. That stroke also follows the sides and the
    // bottom, which lie on the edge of the picture.
    cairo_fill_preserve(cr);
    // The context holds its own reference to a source pattern, so the local one can be dropped as
    // soon as the pattern is set.
    cairo_pattern_destroy(g);
    setColour(cr, rim, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Four overlapping puffs are gathered in one path and filled once, so that alpha applies evenly.
// Filling them one by one would show brighter patches where they overlap.
void cloud(cairo_t *cr, double x, double y, double s, double alpha)
{
    cairo_new_path(cr);
    ellipsePath(cr, x, y, 22 * s, 12 * s);
    ellipsePath(cr, x - 18 * s, y + 4 * s, 14 * s, 9 * s);
    ellipsePath(cr, x + 19 * s, y + 3 * s, 15 * s, 10 * s);
    ellipsePath(cr, x + 4 * s, y - 8 * s, 14 * s, 11 * s);
    // The winding rule keeps overlaps filled where the ellipses run the same way round, while the
    // even-odd rule would cut holes there. The setting stays in the context until it is restored.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColour(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
}

// The petals sit 72 degrees apart, 3 * s from the centre with radius 2.4 * s. Neighbours overlap,
// but a gap of 0.6 * s stays open in the middle, which the yellow disc of 1.8 * s covers. The disc
// must therefore come last.
void flower(cairo_t *cr, double x, double y, double s, sRGB petal)
{
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        ellipsePath(cr, x + std::cos(a) * 3 * s, y + std::sin(a) * 3 * s, 2.4 * s, 2.4 * s);
    }
    setColour(cr, petal);
    cairo_fill(cr);
    ellipsePath(cr, x, y, 1.8 * s, 1.8 * s);
    setColour(cr, rgbHex(0xffd84a));
    cairo_fill(cr);
}

// Three lines through the centre, at 0, 60 and 120 degrees, make the six arms. They are stroked
// together, so the translucent white does not double up at the crossing.
void snowflake(cairo_t *cr, double x, double y, double r, double alpha)
{
    for (int i = 0; i < 3; ++i) {
        double a = i * M_PI / 3;
        cairo_move_to(cr, x - std::cos(a) * r, y - std::sin(a) * r);
        cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
    }
    setColour(cr, {1, 1, 1}, alpha);
    // Small flakes keep a line of at least 1 unit: r = 4 would give 0.88 and is raised to 1, while
    // r = 5 gives 1.1.
    cairo_set_line_width(cr, std::max(1.0, r * 0.22));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void meadow(cairo_t *cr, double w, double h)
{
    gradient(cr, w, h, rgbHex(0x7cc8f0), rgbHex(0xd8f2ff));
    // The glow fades to alpha 0 at radius h * 0.25. Beyond it the last stop carries on, so the
    // cairo_paint below can cover the whole picture and leave the rest of the sky as it is.
    cairo_pattern_t *sun = cairo_pattern_create_radial(w * 0.85, h * 0.12, 5, w * 0.85, h * 0.12, h * 0.25);
    cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.98, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(sun, 0.25, 1, 0.93, 0.5, 0.9);
    cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.93, 0.5, 0);
    cairo_set_source(cr, sun);
    cairo_paint(cr);
    cairo_pattern_destroy(sun);
    cloud(cr, w * 0.2, h * 0.14, w / 640, 0.9);
    cloud(cr, w * 0.55, h * 0.08, w / 800, 0.8);
    // The far hills come before the near ones, whose lower and darker shape then covers their
    // foot.
    hills(cr, w, h, h * 0.62, h * 0.12, w * 0.7, 0.4, rgbHex(0x8fd46a), rgbHex(0xc8f0a0));
    hills(cr, w, h, h * 0.8, h * 0.1, w * 0.5, 2.0, rgbHex(0x5fb84a), rgbHex(0x9fe07a));
    CRandom rnd(11);
    static const uint32_t petals[4] = {0xffffff, 0xff9ec4, 0xfff27a, 0xc8a8ff};
    // Flowers start at h * 0.78, while the far crest never dips below h * 0.62 + 0.3 * h * 0.12,
    // about h * 0.656. Every flower centre thus lies on green, even where the near hill dips.
    // Colours go by index and not by chance, so the four petal colours come up almost equally
    // often.
    for (int i = 0; i < 70; ++i) {
        double x = rnd.uniform(0, w), y = rnd.uniform(h * 0.78, h);
        flower(cr, x, y, w / 640 * rnd.uniform(0.8, 1.4), rgbHex(petals[i % 4]));
    }
}

void ocean(cairo_t *cr, double w, double h)
{
    gradient(cr, w, h, rgbHex(0x3fb0e0), rgbHex(0x0a3a78));
    // Light rays from the surface.
    for (int i = 0; i < 6; ++i) {
        // Each ray widens from 0.06 * w at the top to 0.1 * w at the bottom and leans to the
        // right. The last one starts around 0.95 * w and ends at up to 1.07 * w, where the clip
        // cuts it off.
        double x = w * (0.1 + i * 0.17);
        cairo_move_to(cr, x - w * 0.03, 0);
        cairo_line_to(cr, x + w * 0.03, 0);
        cairo_line_to(cr, x + w * 0.12, h);
        cairo_line_to(cr, x + w * 0.02, h);
        cairo_close_path(cr);
    }
    // All the rays are still in one path here, so a single gradient fades them together towards
    // the sea floor.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    hills(cr, w, h, h * 0.9, h * 0.05, w * 0.6, 1.2, rgbHex(0xe8cf8a), rgbHex(0xfff0c0));
    CRandom rnd(22);
    double s = w / 640;
    for (int i = 0; i < 9; ++i) {
        double x = rnd.uniform(0, w), len = rnd.uniform(h * 0.12, h * 0.3);
        // A weed grows from the bottom edge up to h - len. Its two control points lie on opposite
        // sides of x, which bends it into an S. The sand is already painted, so the weeds stand in
        // front of it.
        cairo_move_to(cr, x, h);
        cairo_curve_to(cr, x - 14 * s, h - len * 0.3, x + 14 * s, h - len * 0.6, x, h - len);
        setColour(cr, i % 2 ? rgbHex(0x2f9a5a) : rgbHex(0x47b36a));
        cairo_set_line_width(cr, 6 * s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 40; ++i) {
        double x = rnd.uniform(0, w), y = rnd.uniform(0, h * 0.9), r = rnd.uniform(2, 7) * s;
        ellipsePath(cr, x, y, r, r);
        setColour(cr, {1, 1, 1}, 0.25);
        // The faint body is filled first and the path kept, so that the stronger rim follows
        // exactly the same circle.
        cairo_fill_preserve(cr);
        setColour(cr, {1, 1, 1}, 0.7);
        cairo_set_line_width(cr, 1.2 * s);
        cairo_stroke(cr);
    }
}

void nightSky(cairo_t *cr, double w, double h)
{
    gradient(cr, w, h, rgbHex(0x0d0b2e), rgbHex(0x3a2e7a));
    CRandom rnd(33);
    double s = w / 640;
    // Stars may fall as low as h * 0.8, although the first hill's crest can rise to h * 0.69. The
    // hills are painted last and hide the stars behind them.
    for (int i = 0; i < 140; ++i) {
        double x = rnd.uniform(0, w), y = rnd.uniform(0, h * 0.8), r = rnd.uniform(0.5, 1.6) * s;
        ellipsePath(cr, x, y, r, r);
        setColour(cr, rgbHex(0xfff8d0), rnd.uniform(0.4, 1));
        cairo_fill(cr);
    }
    for (int i = 0; i < 10; ++i)
        drawEmblem(cr, 1, rnd.uniform(0, w), rnd.uniform(0, h * 0.6), rnd.uniform(6, 12) * s, rgbHex(0xfff3b0), 0.9, 0,
                   {0, 0, 0});
    // The glow shares its centre, w * 0.8 by h * 0.16, with the large emblem drawn over it. Move
    // both together, and keep the glow first so that it stays behind.
    cairo_pattern_t *glow = cairo_pattern_create_radial(w * 0.8, h * 0.16, 4, w * 0.8, h * 0.16, h * 0.2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.97, 0.8, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.97, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    drawEmblem(cr, 4, w * 0.8, h * 0.16, h * 0.14, rgbHex(0xfff3c0), 1, 0, {0, 0, 0});
    hills(cr, w, h, h * 0.82, h * 0.1, w * 0.55, 0.7, rgbHex(0x231c55), rgbHex(0x4a3e90));
    hills(cr, w, h, h * 0.93, h * 0.06, w * 0.4, 2.5, rgbHex(0x161238), rgbHex(0x332a70));
}

void candy(cairo_t *cr, double w, double h)
{
    gradient(cr, w, h, rgbHex(0xffd6ec), rgbHex(0xffeef8));
    double s = w / 640;
    CRandom rnd(44);
    static const uint32_t sweets[4] = {0xff7fb8, 0x8fd8ff, 0xfff07a, 0xb4f0a0};
    // Striped candy hills.
    hills(cr, w, h, h * 0.78, h * 0.1, w * 0.6, 1.0, rgbHex(0xffa0c8), rgbHex(0xffffff));
    for (int i = 0; i < 7; ++i) {
        // The sticks are spread evenly from 0.07 * w to 0.94 * w and only their height varies.
        // Each runs down to the bottom edge, where the front hill painted after this loop covers
        // its foot.
        double x = w * (0.07 + i * 0.145), top = h * rnd.uniform(0.45, 0.6);
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x, top);
        setColour(cr, rgbHex(0xffffff));
        cairo_set_line_width(cr, 5 * s);
        cairo_stroke(cr);
        double r = rnd.uniform(18, 26) * s;
        ellipsePath(cr, x, top, r, r);
        setColour(cr, rgbHex(sweets[i % 4]));
        cairo_fill_preserve(cr);
        setColour(cr, rgbHex(0x8a2a5a), 0.7);
        cairo_set_line_width(cr, 2 * s);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // The radius grows evenly with the angle, which makes a spiral. At k = 60 it has turned 21
        // radians, about 3.3 turns, and reached 60 / 64 of r, so it ends just inside the sweet's
        // rim. With an empty path the first cairo_line_to acts as a move.
        for (int k = 0; k <= 60; ++k) {
            double a = k * 0.35, rr = r * k / 64.0;
            cairo_line_to(cr, x + rr * std::cos(a), top + rr * std::sin(a));
        }
        setColour(cr, {1, 1, 1}, 0.85);
        cairo_set_line_width(cr, 3 * s);
        cairo_stroke(cr);
    }
    hills(cr, w, h, h * 0.92, h * 0.06, w * 0.45, 2.2, rgbHex(0xff8fbf), rgbHex(0xffe0f0));
    for (int i = 0; i < 90; ++i) {
        // A sprinkle looks the same when turned by half a circle, so angles from 0 to pi cover
        // every direction.
        double x = rnd.uniform(0, w), y = rnd.uniform(0, h), a = rnd.uniform(0, M_PI);
        cairo_move_to(cr, x - std::cos(a) * 3 * s, y - std::sin(a) * 3 * s);
        cairo_line_to(cr, x + std::cos(a) * 3 * s, y + std::sin(a) * 3 * s);
        setColour(cr, rgbHex(sweets[i % 4]), 0.9);
        cairo_set_line_width(cr, 2.2 * s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// Trunk and arms form one path that is stroked twice, wide and dark, then narrower and lighter.
// The difference of 15 - 11 leaves an outline of 2 * s on each side, without inner lines where the
// arms meet the trunk. base is the y of the foot.
void cactus(cairo_t *cr, double x, double base, double s)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - 60 * s);
    cairo_move_to(cr, x, base - 25 * s);
    cairo_line_to(cr, x - 16 * s, base - 25 * s);
    cairo_line_to(cr, x - 16 * s, base - 42 * s);
    cairo_move_to(cr, x, base - 35 * s);
    cairo_line_to(cr, x + 14 * s, base - 35 * s);
    cairo_line_to(cr, x + 14 * s, base - 50 * s);
    // cairo_stroke empties the path, so a copy is kept for the second stroke. The copy belongs to
    // this function and is freed at the end.
    cairo_path_t *p = cairo_copy_path(cr);
    setColour(cr, rgbHex(0x2f6a2a));
    cairo_set_line_width(cr, 15 * s);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    setColour(cr, rgbHex(0x4f9a45));
    cairo_set_line_width(cr, 11 * s);
    cairo_stroke(cr);
    cairo_path_destroy(p);
}

void desert(cairo_t *cr, double w, double h)
{
    gradient(cr, w, h, rgbHex(0xffb45a), rgbHex(0xfff0c8));
    ellipsePath(cr, w * 0.5, h * 0.42, h * 0.14, h * 0.14);
    setColour(cr, rgbHex(0xfff6d8), 0.9);
    cairo_fill(cr);
    hills(cr, w, h, h * 0.66, h * 0.1, w * 0.8, 2.2, rgbHex(0xe8a858), rgbHex(0xffd89a));
    double s = w / 640;
    // The cacti go between the two dunes, so the front dune covers whatever it crosses. The right
    // one stands a little higher and is smaller, which makes it look farther away.
    cactus(cr, w * 0.12, h * 0.8, s);
    cactus(cr, w * 0.88, h * 0.78, s * 0.8);
    hills(cr, w, h, h * 0.86, h * 0.08, w * 0.55, 0.3, rgbHex(0xf0c070), rgbHex(0xfff0c0));
    CRandom rnd(55);
    for (int i = 0; i < 40; ++i) {
        double x = rnd.uniform(0, w), y = rnd.uniform(h * 0.85, h);
        ellipsePath(cr, x, y, 1.4 * s, 1.0 * s);
        setColour(cr, rgbHex(0xb0783a), 0.6);
        cairo_fill(cr);
    }
}

void pine(cairo_t *cr, double x, double base, double s)
{
    cairo_rectangle(cr, x - 3 * s, base - 10 * s, 6 * s, 10 * s);
    setColour(cr, rgbHex(0x6a4a30));
    cairo_fill(cr);
    // The tiers are drawn from the bottom up. Each starts 14 * s above the last but is 22 * s
    // high, so it covers the top 8 * s of the tier below. The top tier ends at base - 8 * s - 28 *
    // s - 22 * s, which is 58 * s above the foot.
    for (int k = 0; k < 3; ++k) {
        double y = base - 8 * s - k * 14 * s, half = (20 - k * 5) * s;
        cairo_move_to(cr, x - half, y);
        cairo_line_to(cr, x, y - 22 * s);
        cairo_line_to(cr, x + half, y);
        cairo_close_path(cr);
        fillStroke(cr, rgbHex(0x2f6a58), rgbHex(0x1c4538), 1.5 * s);
        // The snow is an open line kept inside the tier, long on the left slope and short on the
        // right.
        cairo_move_to(cr, x - half * 0.6, y - 4 * s);
        cairo_line_to(cr, x, y - 20 * s);
        cairo_line_to(cr, x + half * 0.3, y - 8 * s);
        setColour(cr, {1, 1, 1}, 0.9);
        cairo_set_line_width(cr, 3 * s);
        cairo_stroke(cr);
    }
}

void snow(cairo_t *cr, double w, double h)
{
    gradient(cr, w, h, rgbHex(0x9ccaf0), rgbHex(0xeaf6ff));
    hills(cr, w, h, h * 0.7, h * 0.12, w * 0.65, 0.9, rgbHex(0xdceefc), rgbHex(0xffffff));
    double s = w / 640;
    // Position steps evenly, while foot height alternates by i % 2 and size runs through 0.9, 1.1
    // and 1.3 by i % 3. The two cycles only meet again after six trees, so no two of these look
    // alike.
    for (int i = 0; i < 6; ++i)
        pine(cr, w * (0.06 + i * 0.18), h * (0.78 + 0.03 * (i % 2)), s * (0.9 + 0.2 * (i % 3)));
    hills(cr, w, h, h * 0.9, h * 0.06, w * 0.5, 2.4, rgbHex(0xf4faff), rgbHex(0xffffff));
    CRandom rnd(66);
    for (int i = 0; i < 60; ++i)
        snowflake(cr, rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(2, 5) * s, 0.85);
}

} // namespace

void paintLandscape(cairo_t *cr, int s, double w, double h)
{
    // The clip cuts off what the painters draw past the edges, and the restore undoes it along
    // with the line caps, widths and fill rule they set. The painters work from the origin, so a
    // caller who wants the picture elsewhere translates first.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    switch (s % kSceneries) {
    case 0:
        meadow(cr, w, h);
        break;
    case 1:
        ocean(cr, w, h);
        break;
    case 2:
        nightSky(cr, w, h);
        break;
    case 3:
        candy(cr, w, h);
        break;
    case 4:
        desert(cr, w, h);
        break;
    default:
        snow(cr, w, h);
        break;
    }
    cairo_restore(cr);
}

// Paints the ground over everything the context's clip allows and leaves line settings changed,
// since nothing is saved here. It is meant for a canvas of the tile's own size.
void paintWellTile(cairo_t *cr, int s, int w, int h)
{
    // Calm and darker than the critters: a soft ground with faint motifs,
    // each drawn nine times so that it wraps round the tile's edges.
    static const uint32_t ground[kSceneries][2] = {{0x3f7a4a, 0x356a40}, {0x1a4e7a, 0x16446c}, {0x1e1a44, 0x191538},
                                                   {0x8a4a78, 0x7c426c}, {0x9a6a3a, 0x8c6034}, {0x4a6c90, 0x426282}};
    const uint32_t *g = ground[s % kSceneries];
    setColour(cr, rgbHex(g[0]));
    cairo_paint(cr);
    // Copies are drawn one tile away in each direction. With w = 64, a motif at x = 2 also appears
    // at 66, so the part cut off at the left edge shows up at the right one. Random values must be
    // drawn before the call, or the nine copies would differ and the seam would show.
    auto wrap = [&](const std::function<void(double, double)> &motif, double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                motif(x + dx * w, y + dy * h);
    };
    sRGB faint = rgbHex(g[1]);
    sRGB glint = lighter(rgbHex(g[0]), 0.12);
    // The seed uses s itself and not its remainder, so s = 7 has Ocean's colours and bubbles but
    // another seed than s = 1.
    CRandom rnd(100 + s);
    switch (s % kSceneries) {
    case 0: // clover leaves
        for (int i = 0; i < 6; ++i) {
            double x = rnd.uniform(0, w), y = rnd.uniform(0, h);
            wrap([&](double px, double py) { drawEmblem(cr, 2, px, py, 9, faint, 1, 0, faint); }, x, y);
        }
        break;
    case 1: // bubbles
        for (int i = 0; i < 7; ++i) {
            double x = rnd.uniform(0, w), y = rnd.uniform(0, h), r = rnd.uniform(2, 5);
            wrap(
                [&](double px, double py) {
                    ellipsePath(cr, px, py, r, r);
                    setColour(cr, glint, 0.9);
                    cairo_set_line_width(cr, 1);
                    cairo_stroke(cr);
                },
                x, y);
        }
        break;
    case 2: // tiny stars
        for (int i = 0; i < 9; ++i) {
            double x = rnd.uniform(0, w), y = rnd.uniform(0, h), r = rnd.uniform(2, 4);
            wrap([&](double px, double py) { drawEmblem(cr, 1, px, py, r * 2, lighter(faint, 0.18), 1, 0, faint); }, x,
                 y);
        }
        break;
    case 3: // sprinkles
        for (int i = 0; i < 10; ++i) {
            double x = rnd.uniform(0, w), y = rnd.uniform(0, h), a = rnd.uniform(0, M_PI);
            wrap(
                [&](double px, double py) {
                    cairo_move_to(cr, px - 3 * std::cos(a), py - 3 * std::sin(a));
                    cairo_line_to(cr, px + 3 * std::cos(a), py + 3 * std::sin(a));
                    setColour(cr, glint);
                    cairo_set_line_width(cr, 2);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke(cr);
                },
                x, y);
        }
        break;
    case 4: // wind ripples in the sand
        for (int k = 0; k < 4; ++k) {
            // The ripples need no wrapping. Each makes two full waves across w, so it leaves the
            // right edge at the height where it enters on the left. They are h / 4 apart, which
            // also holds from one tile to the next: for h = 64 they lie at 6, 22, 38 and 54, and
            // the next tile begins at 70.
            double y0 = k * h / 4.0 + 6;
            cairo_new_path(cr);
            for (int x = 0; x <= w; ++x)
                cairo_line_to(cr, x, y0 + 3 * std::sin(x * 2 * M_PI / w * 2 + k));
            setColour(cr, faint);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        break;
    default: // snowflakes
        for (int i = 0; i < 5; ++i) {
            double x = rnd.uniform(0, w), y = rnd.uniform(0, h), r = rnd.uniform(3, 5);
            wrap(
                [&](double px, double py) {
                    for (int k = 0; k < 3; ++k) {
                        double a = k * M_PI / 3;
                        cairo_move_to(cr, px - std::cos(a) * r, py - std::sin(a) * r);
                        cairo_line_to(cr, px + std::cos(a) * r, py + std::sin(a) * r);
                    }
                    setColour(cr, glint);
                    cairo_set_line_width(cr, 1.2);
                    cairo_stroke(cr);
                },
                x, y);
        }
        break;
    }
}
