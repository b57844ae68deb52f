/*
 * Paints the puzzle's animals, foods, blobs, drops, sponges, black critters and attack effects as
 * vector shapes on a Cairo context. Most entry points open a CPen, which moves the origin to the
 * critter's centre, and then layer shapes from back to front: limbs, body, highlights, colour
 * mark, face. Helpers communicate through the context alone, above all through its current path:
 * one call builds a path and the next fills, strokes or clips it away, so the order of calls is
 * part of the drawing. Colour numbers 0 to 4 choose both the hue and the species or emblem. Frame
 * numbers choose a pose, in several places as a direct index into a small table.
 */
#include "tools/artgen/Critters.h"

#include <array>
#include <cmath>

namespace {

// Stroke widths pass through the pen's scale, so a critter drawn at scale 2 gets an outline 3
// pixels wide.
const double kLine = 1.5; // outline width at cell size

// Draws in a critter's own units: origin at its centre, one unit a pixel at
// cell size.
class CPen {
public:
    // The translation comes before the scale, so cx and cy stay in the caller's units while
    // everything drawn later is scaled. With cx 40 and scale 2, a point at x 3 lands on x 46. The
    // round joins and caps set here hold for every stroke until something overrides them.
    CPen(cairo_t *cr, double cx, double cy, double scale) : _cr(cr)
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    }
    // Undoes the transform together with any clip, source, dash, fill rule or line setting made
    // while the pen lived. The current path is not part of Cairo's saved state, so leftovers of a
    // path would survive this.
    ~CPen() { cairo_restore(_cr); }
    // A copy would restore a second time for a single save and unbalance the context's stack.
    CPen(const CPen &) = delete;
    CPen &operator=(const CPen &) = delete;

private:
    cairo_t *_cr;
};

// Fills the current path with a round, lit-from-the-top-left shading and
// strokes its outline; the path is consumed.
void shadeBody(cairo_t *cr, sRGB base, double cx, double cy, double r, double lw = kLine)
{
    // The centre and radius given here describe only the shading, not the shape, which is whatever
    // path is current. The light circle sits up and to the left of the centre. The rabbit's body
    // passes (0, 4.5) and 14, which puts the light at (-4.9, -2.5) with radius 1.12 and the dark
    // end on a circle of radius 16.8.
    setRadialShading(cr, cx - 0.35 * r, cy - 0.5 * r, r * 0.08, cx, cy, r * 1.2, lighter(base, 0.5), 0.5, base,
                     darker(base, 0.32));
    // Preserving the path lets the same shape be stroked next. The stroke has to follow the fill,
    // or the fill would hide the inner half of the outline.
    cairo_fill_preserve(cr);
    setColour(cr, outlineColour(base));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// A soft white highlight.
void gloss(cairo_t *cr, double cx, double cy, double rx, double ry, double alpha, double angle = -0.5)
{
    // Works on a unit circle stretched by rx and ry, so that the radial gradient becomes
    // elliptical along with the shape. The gradient reaches zero alpha exactly at the circle's
    // rim, which leaves no visible edge. The save keeps this distortion away from the caller.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t *g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so this drops only
    // the one made here.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Slanted brows from (-outerX, outerY) and (outerX, outerY) in to (-innerX,
// innerY) and (innerX, innerY).
void drawBrows(cairo_t *cr, double outerX, double outerY, double innerX, double innerY, sRGB colour, double lw)
{
    // Both brows go into one path and share one stroke. Since y grows downwards, an innerY larger
    // than outerY slopes them down towards the nose, which gives the angry look.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * outerX, outerY);
        cairo_line_to(cr, side * innerX, innerY);
    }
    setColour(cr, colour);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// The depth places the control points, not the lowest point of the mouth: the curve sinks to three
// quarters of it. A depth of 2.6 gives a mouth 1.95 deep.
void smile(cairo_t *cr, double x, double y, double w, double depth, sRGB line, double lw)
{
    cairo_move_to(cr, x - w / 2, y);
    cairo_curve_to(cr, x - w / 4, y + depth, x + w / 4, y + depth, x + w / 2, y);
    setColour(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

} // namespace

// The remainder wraps large numbers, so 5 gives the first hue again, but it keeps the sign, so the
// colour must not be negative. The emblem, animal and food switches do not wrap: they send every
// number outside 0 to 3 to their last shape. Keep to 0 to 4 for hue and shape to agree.
sRGB critterColour(int colour)
{
    static const uint32_t hex[5] = {0xD55E00, 0xF0E442, 0x009E73, 0x0072B2, 0xCC79A7};
    return rgbHex(hex[colour % 5]);
}

// Derived from the fill, so that each critter's line work stays related to its own hue while all
// of them share one dark tint.
sRGB outlineColour(sRGB base) { return mix(darker(base, 0.7), rgbHex(0x1a1230), 0.45); }

// Only builds the path and leaves the painting to the caller. The size is nominal, and each shape
// has its own factors: the star's outer radius is 0.6 of it, while the lozenge reaches 0.54 up and
// down and 0.48 sideways.
void emblemPath(cairo_t *cr, int colour, double cx, double cy, double s)
{
    switch (colour) {
    case 0:
        heartPath(cr, cx, cy + 0.05 * s, s * 1.15);
        break;
    case 1:
        starPath(cr, cx, cy + 0.05 * s, s * 0.6, s * 0.31, 5, 0);
        break;
    case 2: // a leaf with its tip up and to the right
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 0.45 * s, cy + 0.45 * s);
        cairo_curve_to(cr, cx - 0.55 * s, cy - 0.15 * s, cx - 0.05 * s, cy - 0.5 * s, cx + 0.5 * s, cy - 0.5 * s);
        cairo_curve_to(cr, cx + 0.5 * s, cy + 0.05 * s, cx + 0.15 * s, cy + 0.55 * s, cx - 0.45 * s, cy + 0.45 * s);
        cairo_close_path(cr);
        break;
    case 3:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - 0.54 * s);
        cairo_line_to(cr, cx + 0.48 * s, cy);
        cairo_line_to(cr, cx, cy + 0.54 * s);
        cairo_line_to(cr, cx - 0.48 * s, cy);
        cairo_close_path(cr);
        break;
    default: { // a crescent moon, drawn as one closed outline
        // Both discs have this same radius, which is what makes the crossing points symmetric
        // about the line between their centres. A different radius for the second disc would need
        // its own angle below.
        double r = 0.5 * s;
        double off = 0.5 * s;
        // The crescent is the disc at (cx, cy) less the disc at (cx + off, cy - off/2).
        double dx = off, dy = -off * 0.5;
        // For size 1 the offsets are 0.5 and -0.25, so the centres lie about 0.56 apart. That is
        // less than two radii, so the discs do cross and the arc cosine below has a valid argument
        // at every positive size.
        double d = std::sqrt(dx * dx + dy * dy);
        double base = std::atan2(dy, dx);
        // Half the angle between the two crossing points as seen from either centre, about 0.98
        // radians or 56 degrees. It does not depend on the size, because distance and radius grow
        // together.
        double half = std::acos(d / (2 * r));
        cairo_new_sub_path(cr);
        // The outer edge runs the long way round from one crossing point to the other. Adding a
        // full turn to the end angle keeps it larger than the start.
        cairo_arc(cr, cx, cy, r, base + half, base - half + 2 * M_PI);
        // The inner edge starts where the outer one ended: seen from the second centre, that point
        // lies at base + pi + half. Running the arc backwards takes it through the side facing the
        // first centre, which cuts the bite out of the disc.
        cairo_arc_negative(cr, cx + dx, cy + dy, r, base + M_PI + half, base + M_PI - half);
        cairo_close_path(cr);
        break;
    }
    }
}

// An outline width of zero leaves the emblem without a rim. The fill and the rim use the same
// alpha.
void drawEmblem(cairo_t *cr, int colour, double cx, double cy, double size, sRGB fill, double alpha,
                double outlineWidth, sRGB outline)
{
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    emblemPath(cr, colour, cx, cy, size);
    setColour(cr, fill, alpha);
    cairo_fill_preserve(cr);
    if (outlineWidth > 0) {
        setColour(cr, outline, alpha);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke(cr);
    }
    // Without a rim nothing has consumed the path, and the restore would not drop it either, so
    // the next shape would be joined to this emblem.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawMark(cairo_t *cr, int colour, double cx, double cy, sRGB base)
{
    // The same white with a dark rim on every colour: it reads on yellow as
    // on blue, whatever hues the player sees.
    drawEmblem(cr, colour, cx, cy, kMarkSize, {1, 1, 1}, 1.0, 1.5, mix(outlineColour(base), rgbHex(0x1a1230), 0.8));
}

// An openness below 0.25 counts as shut and gives a single upward arch instead of an eyeball,
// which is why the blink frames simply pass 0. Above that, only the height shrinks with the
// openness and the width stays.
void drawEye(cairo_t *cr, double x, double y, double rx, double ry, double lookX, double lookY, double open,
             sRGB outline, double lw)
{
    if (open < 0.25) {
        // Closed: a happy curve.
        cairo_move_to(cr, x - rx, y + ry * 0.1);
        cairo_curve_to(cr, x - rx * 0.5, y - ry * 0.55, x + rx * 0.5, y - ry * 0.55, x + rx, y + ry * 0.1);
        setColour(cr, outline);
        cairo_set_line_width(cr, lw * 1.1);
        cairo_stroke(cr);
        return;
    }
    double h = ry * open;
    ellipsePath(cr, x, y, rx, h);
    setColour(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The look is a fraction, not a distance: 1 shifts the pupil by 35% of rx and 30% of the
    // opened height. For the rabbit's rx of 3 and a lookX of 0.2 that is 0.21 units. The extra 8%
    // rests the pupil slightly low.
    double px = x + lookX * rx * 0.35, py = y + lookY * h * 0.3 + h * 0.08;
    ellipsePath(cr, px, py, rx * 0.64, ry * 0.7);
    setColour(cr, rgbHex(0x1b1430));
    cairo_fill(cr);
    ellipsePath(cr, px - rx * 0.22, py - ry * 0.28, rx * 0.24, ry * 0.22);
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_restore(cr);
    setColour(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void drawBlush(cairo_t *cr, double x, double y, double rx, double ry, double alpha)
{
    ellipsePath(cr, x, y, rx, ry);
    setColour(cr, rgbHex(0xff6f8f), alpha);
    cairo_fill(cr);
}

// With inward set, the right eye gets the mirrored look, so a positive lookX turns both eyes
// towards the nose. Without it both look the same way, which the blobs need for their sideways
// glances.
void drawEyes(cairo_t *cr, double cx, double dx, double y, double rx, double ry, double lookX, double lookY,
              bool inward, double open, sRGB outline, double lw)
{
    drawEye(cr, cx - dx, y, rx, ry, lookX, lookY, open, outline, lw);
    drawEye(cr, cx + dx, y, rx, ry, inward ? -lookX : lookX, lookY, open, outline, lw);
}

void drawBlushes(cairo_t *cr, double cx, double dx, double y, double rx, double ry, double alpha)
{
    drawBlush(cr, cx - dx, y, rx, ry, alpha);
    drawBlush(cr, cx + dx, y, rx, ry, alpha);
}

void drawOpenMouth(cairo_t *cr, double x, double y, double w, double h, sRGB line, double lw, bool teeth)
{
    cairo_move_to(cr, x - w / 2, y);
    // The control points lie 1.3 times the height down because a curve of this form sinks to only
    // three quarters of them, so the mouth ends up about 0.975 of h deep.
    cairo_curve_to(cr, x - w / 3, y + h * 1.3, x + w / 3, y + h * 1.3, x + w / 2, y);
    cairo_close_path(cr);
    setColour(cr, rgbHex(0x5a1a2a));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    ellipsePath(cr, x, y + h * 0.95, w * 0.3, h * 0.45);
    setColour(cr, rgbHex(0xf07a8a));
    cairo_fill(cr);
    if (teeth) {
        cairo_rectangle(cr, x - w / 2, y - 1, w, h * 0.3);
        setColour(cr, {1, 1, 1});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- animals

namespace {

// A nose: a small triangle with its tip down at (0, tipY).
void drawNose(cairo_t *cr, double halfWidth, double y, double tipY, sRGB fill, sRGB line)
{
    cairo_move_to(cr, -halfWidth, y);
    cairo_line_to(cr, halfWidth, y);
    cairo_line_to(cr, 0, tipY);
    cairo_close_path(cr);
    fillStroke(cr, fill, line, 0.6);
}

// A mouth of two curves hanging from the nose's tip at (0, tipY), each ending
// at a corner (-cornerX or cornerX, cornerY) by way of two mirrored control
// points (outer, then inner counted from the corner).
void drawMouthW(cairo_t *cr, double cornerX, double cornerY, double outerX, double outerY, double innerX, double innerY,
                double tipY, sRGB line)
{
    // The tip height must be the one given to drawNose, or the mouth comes away from the nose: the
    // rabbit passes 8.4 to both, the cat 8.6.
    cairo_move_to(cr, -cornerX, cornerY);
    cairo_curve_to(cr, -outerX, outerY, -innerX, innerY, 0, tipY);
    cairo_curve_to(cr, innerX, innerY, outerX, outerY, cornerX, cornerY);
    setColour(cr, line);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

// Frame 1 flops an ear, 2 blinks and 3 squashes the whole animal; any other frame gives the
// resting pose. Both ears are painted before the body so that it covers their roots.
void drawRabbit(cairo_t *cr, int frame)
{
    sRGB base = critterColour(0), line = outlineColour(base), inner = rgbHex(0xffb0a0);
    double squash = frame == 3 ? 1.0 : 0.0;
    cairo_save(cr);
    // Moving the origin to y 17 and back makes the squash work from the ground line. At the
    // vertical factor of 0.93 a point at y -3 comes down to -1.6 while y 17 stays put; scaling
    // about the centre would lift the rabbit off the ground.
    cairo_translate(cr, 0, 17);
    cairo_scale(cr, 1 + 0.06 * squash, 1 - 0.07 * squash);
    cairo_translate(cr, 0, -17);
    // Ears; on frame 1 the right ear flops over.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        bool flop = frame == 1 && side == 1;
        // The origin moves to the ear's root first, so that the rotation swings the ear there and
        // not about the middle of the head.
        cairo_translate(cr, side * 5.5, -4);
        cairo_rotate(cr, flop ? 1.1 : side * 0.16);
        ellipsePath(cr, 0, -6, 3.9, 7.0);
        shadeBody(cr, base, 0, -6, 8);
        ellipsePath(cr, 0, -5.6, 1.8, 4.8);
        setColour(cr, inner);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 4.5, 14.5, 12.2);
    shadeBody(cr, base, 0, 4.5, 14);
    gloss(cr, -6.5, -1.5, 5, 3, 0.55);
    // Muzzle.
    ellipsePath(cr, 0, 9, 6.5, 4.6);
    setColour(cr, lighter(base, 0.72));
    cairo_fill(cr);
    bool blink = frame == 2;
    drawEyes(cr, 0, 5.5, 2.5, 3.0, 3.6, 0.2, 0.2, true, blink ? 0 : 1, line, 1.0);
    drawBlushes(cr, 0, 9.5, 8.5, 2.6, 1.6, 0.55);
    // Nose, mouth and teeth.
    drawNose(cr, 1.8, 6.6, 8.4, rgbHex(0xff7090), line);
    cairo_rectangle(cr, -1.8, 10.2, 3.6, 3.2);
    fillStroke(cr, {1, 1, 1}, line, 0.7);
    cairo_move_to(cr, 0, 10.2);
    cairo_line_to(cr, 0, 13.2);
    // No colour is set for the gap between the teeth: it takes the source as it stands after
    // fillStroke.
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    drawMouthW(cr, 3.5, 9.4, 2, 10.8, 0.5, 10.4, 8.4, line);
    cairo_restore(cr);
}

// Frame 1 raises the wings and opens the beak, 2 blinks and 3 hops. The feet are painted before
// the hop's translation, and therefore stay where they are.
void drawChick(cairo_t *cr, int frame)
{
    sRGB base = critterColour(1), line = outlineColour(base), orange = rgbHex(0xE69F00);
    double hop = frame == 3 ? -1.0 : 0;
    // Feet stay on the ground while the body hops.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 4.5 - 2.2, 16.5);
        cairo_line_to(cr, side * 4.5 + 2.2, 16.5);
        cairo_line_to(cr, side * 4.5, 13.5);
        cairo_close_path(cr);
        fillStroke(cr, orange, outlineColour(orange), 0.9);
    }
    cairo_save(cr);
    cairo_translate(cr, 0, hop);
    // Tuft of three feathers.
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * 2.2, -9.0);
        cairo_rotate(cr, i * 0.45);
        ellipsePath(cr, 0, -3.2, 1.8, 3.6);
        shadeBody(cr, base, 0, -3.5, 4, 1.1);
        cairo_restore(cr);
    }
    // Wings, raised on frame 1.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 13, 5);
        // Multiplying the angle by the side mirrors the pose, so one value serves both wings: 0.35
        // at rest and -0.9 when raised.
        cairo_rotate(cr, side * (frame == 1 ? -0.9 : 0.35));
        ellipsePath(cr, 0, 0, 3.6, 6.0);
        shadeBody(cr, darker(base, 0.08), 0, 0, 6, 1.2);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 3.2, 13.8, 13);
    shadeBody(cr, base, 0, 3.2, 13.5);
    gloss(cr, -5.5, -3.5, 5, 3.2, 0.6);
    bool blink = frame == 2;
    drawEyes(cr, 0, 5, 1.2, 2.6, 3.2, 0.1, 0.1, true, blink ? 0 : 1, line, 0.9);
    drawBlushes(cr, 0, 8.8, 7, 2.4, 1.5, 0.5);
    // Beak, open on frame 1.
    double gape = frame == 1 ? 1.6 : 0.3;
    cairo_move_to(cr, -3.4, 5.8);
    cairo_line_to(cr, 3.4, 5.8);
    cairo_line_to(cr, 0, 3.0);
    cairo_close_path(cr);
    fillStroke(cr, orange, outlineColour(orange), 0.8);
    // The gape moves the lower beak's tip far more than its top edge. At rest, 0.3 gives y 5.89
    // and 8.5; open, 1.6 gives 6.28 and 9.8, so the beak appears to hinge near the face.
    cairo_move_to(cr, -3.0, 5.8 + gape * 0.3);
    cairo_line_to(cr, 3.0, 5.8 + gape * 0.3);
    cairo_line_to(cr, 0, 8.2 + gape);
    cairo_close_path(cr);
    fillStroke(cr, darker(orange, 0.1), outlineColour(orange), 0.8);
    cairo_restore(cr);
}

// Frame 1 puffs the throat, 2 blinks and 3 hops with an open mouth. The feet are inside the
// translation here, so the whole frog leaves the ground, unlike the chick.
void drawFrog(cairo_t *cr, int frame)
{
    sRGB base = critterColour(2), line = outlineColour(base);
    double hop = frame == 3 ? -1.5 : 0;
    cairo_save(cr);
    cairo_translate(cr, 0, hop);
    // Feet.
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, side * 11, 14.5, 5, 2.4);
        shadeBody(cr, darker(base, 0.1), side * 11, 14.5, 5, 1.1);
    }
    // Eye bumps and body in one outline.
    cairo_new_path(cr);
    // Three overlapping ellipses form one path. It is stroked first and filled afterwards, so that
    // the fill hides the lines where the ellipses cross and only the outer contour remains.
    ellipsePath(cr, 0, 4.8, 17, 10.8);
    ellipsePath(cr, -8, -6.5, 6.6, 6.4);
    ellipsePath(cr, 8, -6.5, 6.6, 6.4);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The stroke consumes the path, so a copy is kept for the fill. It belongs to this function
    // and is destroyed once it has been appended again.
    cairo_path_t *body = cairo_copy_path(cr);
    setColour(cr, outlineColour(base));
    // The fill covers the inner half of this stroke. Doubling it to 3 units leaves 1.5 outside,
    // the same visible width that the bodies' full strokes have.
    cairo_set_line_width(cr, kLine * 2);
    cairo_stroke(cr);
    cairo_append_path(cr, body);
    setRadialShading(cr, -6, -6, 1, 0, 2, 19, lighter(base, 0.5), 0.5, base, darker(base, 0.3));
    cairo_fill(cr);
    cairo_path_destroy(body);
    // Belly, and the throat puffed out on frame 1.
    ellipsePath(cr, 0, 10, 9.5, 4.6);
    setColour(cr, lighter(base, 0.55), 0.8);
    cairo_fill(cr);
    if (frame == 1) {
        ellipsePath(cr, 0, 12.5, 6.5, 4.4);
        fillStroke(cr, lighter(base, 0.7), line, 1.0);
        gloss(cr, -2, 11, 2.5, 1.5, 0.8);
    }
    gloss(cr, -10, -9.5, 2.5, 1.6, 0.7);
    gloss(cr, 6, -9.5, 2.5, 1.6, 0.7);
    gloss(cr, -7, 1.5, 4, 2, 0.4, 0);
    bool blink = frame == 2;
    drawEyes(cr, 0, 8, -6.2, 3.9, 4.1, 0.25, 0.1, true, blink ? 0 : 1, line, 1.0);
    drawBlushes(cr, 0, 11.5, 4, 2.6, 1.6, 0.55);
    if (frame == 3)
        drawOpenMouth(cr, 0, 3.6, 12, 3.6, line, 1.1, false);
    else
        smile(cr, 0, 3.6, 15, 3.6, line, 1.2);
    cairo_restore(cr);
}

// Frame 1 turns the left ear, 2 blinks and 3 tilts the whole head by 0.12 radians, about 7
// degrees, around a point near the chin.
void drawCat(cairo_t *cr, int frame)
{
    sRGB base = critterColour(3), line = outlineColour(base), inner = rgbHex(0xf3a6c6);
    cairo_save(cr);
    if (frame == 3) {
        cairo_translate(cr, 0, 16);
        cairo_rotate(cr, 0.12);
        cairo_translate(cr, 0, -16);
    }
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 8.5, -6);
        if (frame == 1 && side == -1)
            cairo_rotate(cr, -0.35);
        // Multiplying x by the side mirrors the ear's outline, while the shading centre below is
        // the same for both. The light therefore falls from the left on either ear.
        cairo_move_to(cr, side * -5.5, 2);
        cairo_line_to(cr, side * 2.5, -11);
        cairo_line_to(cr, side * 5.5, 3);
        cairo_close_path(cr);
        shadeBody(cr, base, 0, -3, 8);
        cairo_move_to(cr, side * -2.8, 0);
        cairo_line_to(cr, side * 2.0, -7.5);
        cairo_line_to(cr, side * 3.6, 1);
        cairo_close_path(cr);
        setColour(cr, inner);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 4, 15.5, 12.3);
    shadeBody(cr, base, 0, 4, 15);
    gloss(cr, -7, -1.5, 5, 3, 0.5);
    ellipsePath(cr, 0, 9.5, 7.5, 4.8);
    setColour(cr, lighter(base, 0.7));
    cairo_fill(cr);
    bool blink = frame == 2;
    drawEyes(cr, 0, 5.8, 2, 3.2, 4.0, 0.3, 0, true, blink ? 0 : 1, line, 1.0);
    drawBlushes(cr, 0, 10.5, 8, 2.4, 1.5, 0.5);
    drawNose(cr, 1.6, 7, 8.6, rgbHex(0xff7fa8), line);
    drawMouthW(cr, 3.6, 9.6, 2, 11.2, 0.4, 10.8, 8.6, line);
    // Whiskers.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 2; ++k) {
            // The upper whisker rises from y 9 to 7.5 and the lower one stays level at 11. All
            // four share one stroke, so their common alpha is applied in a single pass.
            cairo_move_to(cr, side * 7.5, 9 + k * 2);
            cairo_line_to(cr, side * 15.5, 7.5 + k * 3.5);
        }
    setColour(cr, line, 0.8);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Frame 1 lifts the snout, 2 blinks and 3 spreads the ears. The lift has to be added to the snout,
// its shading and both nostrils alike, or the nostrils slide off it; the mouth stays in place.
void drawPig(cairo_t *cr, int frame)
{
    sRGB base = critterColour(4), line = outlineColour(base);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 9.5, -7);
        cairo_rotate(cr, side * (frame == 3 ? 0.32 : 0.15));
        cairo_move_to(cr, side * -4.5, 2);
        cairo_curve_to(cr, side * -3, -6, side * 3, -9, side * 6.5, -8);
        cairo_curve_to(cr, side * 6, -3, side * 5, 1, side * 3.5, 3);
        cairo_close_path(cr);
        shadeBody(cr, base, 0, -3, 7);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 3.8, 15.6, 13.2);
    shadeBody(cr, base, 0, 3.8, 15);
    gloss(cr, -7, -3, 5, 3, 0.5);
    bool blink = frame == 2;
    drawEyes(cr, 0, 6.2, -0.5, 2.6, 3.2, 0.2, 0, true, blink ? 0 : 1, line, 0.9);
    drawBlushes(cr, 0, 10.5, 6.5, 2.8, 1.7, 0.5);
    double lift = frame == 1 ? -1.4 : 0;
    ellipsePath(cr, 0, 7 + lift, 6.8, 4.6);
    shadeBody(cr, lighter(base, 0.25), 0, 7 + lift, 6.5, 1.1);
    ellipsePath(cr, -2.3, 7 + lift, 1.2, 1.9);
    ellipsePath(cr, 2.3, 7 + lift, 1.2, 1.9);
    setColour(cr, darker(base, 0.55));
    cairo_fill(cr);
    smile(cr, 0, 12.6, 6, 1.8, line, 1.0);
}

// ------------------------------------------------------------------ foods

void drawCarrot(cairo_t *cr)
{
    sRGB base = critterColour(0), line = outlineColour(base), leaf = rgbHex(0x3d8b2f);
    cairo_save(cr);
    cairo_scale(cr, 0.92, 0.92);
    // The carrot is laid out upright and turned as a whole by about 36 degrees, so every
    // coordinate below is along or across the root.
    cairo_rotate(cr, 0.62);
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * 2.2, -10);
        cairo_rotate(cr, i * 0.4);
        ellipsePath(cr, 0, -4.5, 2, 5);
        shadeBody(cr, leaf, 0, -4.5, 5, 1.0);
        cairo_restore(cr);
    }
    cairo_move_to(cr, -6.8, -9.5);
    cairo_curve_to(cr, -3, -11.5, 3, -11.5, 6.8, -9.5);
    cairo_curve_to(cr, 6, 1, 2, 12, 0, 17.5);
    cairo_curve_to(cr, -2, 12, -6, 1, -6.8, -9.5);
    cairo_close_path(cr);
    shadeBody(cr, base, 0, -2, 12);
    for (int k = 0; k < 4; ++k) {
        // The creases get shorter as the root tapers: w runs 5.2, 4.1, 3.0, 1.9 while y goes from
        // -5 to 8.5. Odd ones start from the left edge, even ones from the right.
        double y = -5 + k * 4.5, w = 5.2 - k * 1.1;
        cairo_move_to(cr, (k % 2 ? -w : w) * 0.9, y);
        cairo_line_to(cr, (k % 2 ? -w : w) * 0.3, y + 0.6);
    }
    setColour(cr, line, 0.75);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    gloss(cr, -3, -5, 1.6, 4, 0.6, 0.1);
    cairo_restore(cr);
}

void drawCorn(cairo_t *cr)
{
    sRGB base = critterColour(1), line = outlineColour(base), husk = rgbHex(0x6aa84f);
    cairo_save(cr);
    cairo_rotate(cr, -0.5);
    cairo_new_path(cr);
    ellipsePath(cr, 0, -2, 7.2, 14.5);
    // Shading consumes the path, but the same outline is needed again as a clip for the kernels.
    cairo_path_t *cob = cairo_copy_path(cr);
    shadeBody(cr, base, 0, -2, 13);
    cairo_save(cr);
    cairo_append_path(cr, cob);
    cairo_clip(cr);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 4; ++col) {
            // Odd rows are shifted by 1.75, half the column spacing of 3.5, which packs the
            // kernels like bricks. The outer ones overhang the cob, for instance at x 7.05 in odd
            // rows, and rely on the clip to be trimmed.
            double x = -5.2 + col * 3.5 + (row % 2) * 1.75, y = -14 + row * 3.3;
            ellipsePath(cr, x, y, 1.45, 1.35);
            setColour(cr, lighter(base, 0.35));
            cairo_fill_preserve(cr);
            setColour(cr, darker(base, 0.35), 0.8);
            cairo_set_line_width(cr, 0.5);
            cairo_stroke(cr);
        }
    // The clip has to go before the husks are drawn, since they spread wider than the cob. They
    // come last so that they wrap around its lower end.
    cairo_restore(cr);
    cairo_path_destroy(cob);
    gloss(cr, -3, -7, 1.6, 5, 0.5, 0);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, 0, 15);
        cairo_curve_to(cr, side * 12, 10, side * 10, 0, side * 7, -6);
        cairo_curve_to(cr, side * 5, 2, side * 3, 8, 0, 15);
        cairo_close_path(cr);
        shadeBody(cr, husk, side * 5, 6, 8, 1.1);
    }
    setColour(cr, line);
    cairo_restore(cr);
}

// Wings are painted first, then the body over their roots, then the head and its eyes over the
// body. There is no save around the whole, so the caller's pen supplies the units and line style.
void drawFly(cairo_t *cr)
{
    sRGB base = critterColour(2), line = outlineColour(base);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 6, -3);
        cairo_rotate(cr, side * 0.55);
        ellipsePath(cr, 0, -5.5, 5, 8.5);
        // The gradient is set in the wing's own rotated units and spans exactly its length: the
        // ellipse is centred on -5.5 with a half-height of 8.5, which gives -14 to 3.
        cairo_pattern_t *g = cairo_pattern_create_linear(0, -14, 0, 3);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.75, 0.9, 1, 0.8);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, line);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, 1);
        cairo_line_to(cr, 0, -10);
        setColour(cr, line, 0.4);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 6, 8.2, 10);
    shadeBody(cr, base, 0, 6, 9);
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, -7, 5 + k * 3.6);
        cairo_curve_to(cr, -3, 6.5 + k * 3.6, 3, 6.5 + k * 3.6, 7, 5 + k * 3.6);
    }
    setColour(cr, darker(base, 0.4), 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    gloss(cr, -3, 2, 2.5, 3.5, 0.5, 0);
    ellipsePath(cr, 0, -4.5, 5.5, 4.6);
    shadeBody(cr, darker(base, 0.25), 0, -4.5, 5);
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, side * 3, -5.5, 2.6, 2.8);
        shadeBody(cr, rgbHex(0x7a1f2b), side * 3, -5.5, 3, 0.7);
        gloss(cr, side * 3 - 0.8, -6.6, 0.9, 0.8, 0.9);
    }
}

// The fish faces left. Tail and back fin are painted before the body, which then hides the ends
// where they are attached.
void drawFish(cairo_t *cr)
{
    sRGB base = critterColour(3), line = outlineColour(base);
    cairo_save(cr);
    cairo_rotate(cr, -0.15);
    cairo_move_to(cr, 10, 0);
    cairo_line_to(cr, 18, -7.5);
    cairo_curve_to(cr, 16.5, -2, 16.5, 2, 18, 7.5);
    cairo_close_path(cr);
    shadeBody(cr, darker(base, 0.1), 14, 0, 6, 1.2);
    cairo_move_to(cr, -4, -8);
    cairo_curve_to(cr, 0, -14, 6, -12, 7, -7);
    cairo_close_path(cr);
    shadeBody(cr, darker(base, 0.1), 2, -9, 5, 1.1);
    cairo_move_to(cr, -17, 0);
    cairo_curve_to(cr, -14, -10, 4, -12, 12, 0);
    cairo_curve_to(cr, 4, 12, -14, 10, -17, 0);
    cairo_close_path(cr);
    shadeBody(cr, base, -3, 0, 14);
    ellipsePath(cr, -3, 4.5, 9, 3.2);
    setColour(cr, lighter(base, 0.55), 0.7);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, -1 + k * 4, -1, 3.2, -0.9, 0.9);
        // An arc is joined by a straight line to the current point if there is one. Starting a new
        // subpath after each keeps the three scales separate.
        cairo_new_sub_path(cr);
    }
    setColour(cr, darker(base, 0.35), 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, -7, -5);
    cairo_curve_to(cr, -6, -1, -6, 2, -7.5, 5);
    setColour(cr, line);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    gloss(cr, -6, -5, 4, 1.8, 0.55, -0.2);
    ellipsePath(cr, -11.5, -1.5, 2.4, 2.4);
    fillStroke(cr, {1, 1, 1}, line, 0.7);
    ellipsePath(cr, -11.2, -1.2, 1.3, 1.3);
    setColour(cr, rgbHex(0x1b1430));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawGrapes(cairo_t *cr)
{
    sRGB base = critterColour(4), line = outlineColour(base), leaf = rgbHex(0x4f9a3a);
    cairo_move_to(cr, 0, -10);
    cairo_curve_to(cr, 0.5, -14, 2, -16, 3.5, -17);
    setColour(cr, rgbHex(0x6b4a2b));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_move_to(cr, 1.5, -13.5);
    cairo_curve_to(cr, 5, -18, 11, -17, 13, -13);
    cairo_curve_to(cr, 9, -10, 4, -10, 1.5, -13.5);
    cairo_close_path(cr);
    shadeBody(cr, leaf, 7, -14, 6, 1.0);
    // Listed roughly from top to bottom: each grape is finished before the next, so later ones
    // overlap those above and the bunch appears to hang towards the viewer.
    static const double pos[][2] = {{-7.5, -6}, {0, -7}, {7.5, -6}, {-4, 0}, {4, 0}, {-8, 4},
                                    {8, 4},     {0, 6},  {-4, 11},  {4, 11}, {0, 16}};
    for (const auto &p : pos) {
        ellipsePath(cr, p[0], p[1] - 0.5, 4.3, 4.3);
        shadeBody(cr, base, p[0], p[1] - 0.5, 4.3, 1.1);
        gloss(cr, p[0] - 1.3, p[1] - 2, 1.3, 1, 0.85);
    }
    (void)line;
}

} // namespace

// The frame is only compared inside the animals, never used as an index, so an unlisted one draws
// the resting pose. Blobs and drops are stricter.
void drawAnimal(cairo_t *cr, int colour, int frame, double cx, double cy, double scale)
{
    // The pen must be a named local. An unnamed temporary would be destroyed at the end of this
    // statement and restore the context before anything was drawn.
    CPen pen(cr, cx, cy, scale);
    switch (colour) {
    case 0:
        drawRabbit(cr, frame);
        break;
    case 1:
        drawChick(cr, frame);
        break;
    case 2:
        drawFrog(cr, frame);
        break;
    case 3:
        drawCat(cr, frame);
        break;
    default:
        drawPig(cr, frame);
        break;
    }
}

void drawFood(cairo_t *cr, int colour, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    switch (colour) {
    case 0:
        drawCarrot(cr);
        break;
    case 1:
        drawCorn(cr);
        break;
    case 2:
        drawFly(cr);
        break;
    case 3:
        drawFish(cr);
        break;
    default:
        drawGrapes(cr);
        break;
    }
}

// ------------------------------------------------------------------ blobs

namespace {

// The jelly dome of a blob, its bottom resting on y 16.
void blobPath(cairo_t *cr)
{
    // Clears whatever path is left over, so it can be called again each time a fill or stroke has
    // consumed the dome. The normal blob, the black blob and the blackening one all share this
    // outline, and a change here shows in all three.
    cairo_new_path(cr);
    cairo_move_to(cr, -15.5, 8.5);
    cairo_curve_to(cr, -15.5, -2.5, -9, -7.5, 0, -7.5);
    cairo_curve_to(cr, 9, -7.5, 15.5, -2.5, 15.5, 8.5);
    cairo_curve_to(cr, 15.5, 14.5, 11, 16, 0, 16);
    cairo_curve_to(cr, -11, 16, -15.5, 14.5, -15.5, 8);
    cairo_close_path(cr);
}

// Squash, stretch and lean of the six idle frames, about the bottom centre.
void blobPose(cairo_t *cr, int frame)
{
    // The frame indexes these tables unchecked and must be 0 to 5. The function changes the
    // context's transform and leaves it changed, so the caller needs a save around it; drawBlob
    // has its pen for that.
    static const double sx[6] = {1, 1.08, 0.93, 1, 1, 1};
    static const double sy[6] = {1, 0.88, 1.04, 1, 1, 1};
    static const double lean[6] = {0, 0, 0, 0, -0.14, 0.14};
    cairo_translate(cr, 0, 16);
    cairo_matrix_t shear;
    // Shifts x by lean times y, measured from the bottom, so the base stays still and the top
    // moves most. The dome's top is 23.5 above the base; with a lean of -0.14 in frame 4 it moves
    // about 3.3 to the right.
    cairo_matrix_init(&shear, 1, 0, lean[frame], 1, 0, 0);
    cairo_transform(cr, &shear);
    cairo_scale(cr, sx[frame], sy[frame]);
    cairo_translate(cr, 0, -16);
}

// Frame 1 opens the mouth, 2 looks up, 3 blinks, and 4 and 5 glance left and right, against the
// direction of the lean. An angry face gets brows and returns before the cheeks and smile;
// drawBlob asks for the friendly one.
void blobFace(cairo_t *cr, sRGB line, int frame, bool angry)
{
    double lookY = frame == 2 ? -0.6 : 0.1;
    double lookX = frame == 4 ? -0.5 : frame == 5 ? 0.5 : 0;
    bool blink = frame == 3;
    drawEyes(cr, 0, 5.5, 2, 3.4, 4.0, lookX, lookY, false, blink ? 0 : 1, line, 1.0);
    if (angry) {
        drawBrows(cr, 9.5, -3.5, 2.2, -1.0, rgbHex(0xf2f2f2), 1.8);
        return;
    }
    drawBlushes(cr, 0, 10, 7.5, 2.6, 1.6, 0.55);
    if (frame == 1)
        drawOpenMouth(cr, 0, 7.5, 6.5, 3, line, 1.1, false);
    else
        smile(cr, 0, 8, 6, 2.6, line, 1.2);
}

// A blob's colour mark, worn on top of its head like a badge; it sways with
// the blob's idle lean.
void blobMark(cairo_t *cr, int colour, int frame, sRGB base)
{
    static const double sway[6] = {0, 0.05, -0.04, 0, 0.3, -0.3};
    cairo_save(cr);
    cairo_translate(cr, 0, -4);
    // The mark hangs 5.2 above this pivot, so turning moves it as well as tilting it. At 0.3
    // radians in frame 4 it goes about 1.5 to the right, following the lean of the dome beneath
    // it.
    cairo_rotate(cr, sway[frame]);
    drawMark(cr, colour, 0, -5.2, base);
    cairo_restore(cr);
}

} // namespace

void drawBlob(cairo_t *cr, int colour, int frame, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    sRGB base = critterColour(colour), line = outlineColour(base);
    cairo_translate(cr, 0, 0.6);
    // The pose must be applied before the outline is built, because Cairo transforms points as
    // they are added to the path. Highlights, mark and face are drawn under the same pose and move
    // with the body.
    blobPose(cr, frame);
    blobPath(cr);
    shadeBody(cr, base, 0, 4, 16);
    gloss(cr, -8, -1.5, 4, 2.2, 0.6, -0.35);
    gloss(cr, 8, 12, 2.5, 1.2, 0.25, 0.3);
    blobMark(cr, colour, frame, base);
    blobFace(cr, line, frame, false);
}

// ------------------------------------------------------------------ drops

void drawDrop(cairo_t *cr, int colour, int frame, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    sRGB base = critterColour(colour), line = outlineColour(base);
    // Width is multiplied by the entry and height by 2 minus it, so the drop widens as it
    // flattens: 1.05 and 0.95 in frame 2. The pivot at y 16.5 is its lowest point, which therefore
    // stays on the ground. Frames must be 0 to 3.
    static const double wob[4] = {1, 1.0, 1.05, 1};
    cairo_translate(cr, 0, 16.5);
    cairo_scale(cr, wob[frame], 2 - wob[frame]);
    cairo_translate(cr, 0, -16.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -17);
    cairo_curve_to(cr, 3, -11, 12.5, -3, 12.5, 5);
    cairo_curve_to(cr, 12.5, 12, 7, 16.5, 0, 16.5);
    cairo_curve_to(cr, -7, 16.5, -12.5, 12, -12.5, 5);
    cairo_curve_to(cr, -12.5, -3, -3, -11, 0, -17);
    cairo_close_path(cr);
    cairo_path_t *shape = cairo_copy_path(cr);
    // Water: lighter in the middle, a bright rim light at the bottom.
    setRadialShading(cr, -2, 2, 1, 0, 4, 16, lighter(base, 0.4), 0.55, base, darker(base, 0.2));
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    // The bottom light is an ellipse reaching down to y 18, below the drop's end at 16.5, so it is
    // clipped to the saved outline.
    cairo_save(cr);
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    ellipsePath(cr, 0, 15, 8, 3);
    setColour(cr, lighter(base, 0.7), 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(shape);
    // The shimmer: a highlight streak that slides, and a sparkle.
    static const double streakY[4] = {-3, -5, -2, 0};
    cairo_save(cr);
    cairo_translate(cr, -6, streakY[frame]);
    cairo_rotate(cr, 0.5);
    ellipsePath(cr, 0, 0, 1.8, 5);
    setColour(cr, {1, 1, 1}, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
    // A four-pointed glint, low on the body: never mistaken for a colour mark.
    static const double sparkX[4] = {0, 7, 8, 3.5};
    static const double sparkY[4] = {0, 3, 9, 13};
    // Frame 0 has no glint. In the others it travels down the body, from (7, 3) by (8, 9) to (3.5,
    // 13).
    if (frame > 0) {
        starPath(cr, sparkX[frame], sparkY[frame], 2.8, 0.8, 4, 0);
        setColour(cr, {1, 1, 1}, 0.95);
        cairo_fill(cr);
    }
    drawMark(cr, colour, 0, -3.2, base);
    drawEyes(cr, 0, 4.3, 6.3, 2.4, 2.8, 0, 0.2, false, 1, line, 0.9);
    smile(cr, 0, 10.8, 4, 1.8, line, 1.0);
}

// ---------------------------------------------------------------- sponges

sSides spongeShape(int shape)
{
    // The sixteen rows hold every combination of joined and closed sides once, but not in binary
    // order: 1 sets the second side alone, 2 the fourth. The columns follow the order in which
    // sSides declares its fields, so neither order can change by itself.
    static const bool t[16][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1},
                                  {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0},
                                  {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}};
    // Masking keeps the index inside the table for any number; 16 gives the first row again.
    const bool *s = t[shape & 15];
    return {s[0], s[1], s[2], s[3]};
}

// Works from the cell's top left corner, unlike the critters that are centred by a pen. It
// therefore saves, scales and sets its line style by itself.
void drawSponge(cairo_t *cr, int colour, sSides j, double x, double y, double scale)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    sRGB base = critterColour(colour), line = outlineColour(base);
    const double W = 40, H = 38, inset = 2.4, r = 8, ext = 6;
    // Joined sides reach past the cell's box, so their outline falls outside
    // the clip and two joined cells meet without a line between them.
    double l = j.left ? -ext : inset, t = j.top ? -ext : inset;
    // With only the right side joined, the body runs from x 2.4 to 46 in a cell 40 wide. Its right
    // outline, 1.8 wide around x 46, lies wholly outside the clip, so the colour simply runs on
    // into the neighbour.
    double rr = j.right ? W + ext : W - inset, b = j.bottom ? H + ext : H - inset;
    // A corner is rounded only when both sides that meet there are closed. If either is joined,
    // the corner lies outside the cell and must stay square, or the seam would show a notch.
    auto corner = [&](bool a, bool c) { return (a || c) ? 0.0 : r; };
    double rTL = corner(j.top, j.left), rTR = corner(j.top, j.right);
    double rBR = corner(j.bottom, j.right), rBL = corner(j.bottom, j.left);
    // This clip to the cell stays in force until the last restore, and it is what cuts off the
    // overshoot of the joined sides.
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, l + rTL, t);
    cairo_line_to(cr, rr - rTR, t);
    if (rTR > 0)
        cairo_arc(cr, rr - rTR, t + rTR, rTR, -M_PI / 2, 0);
    cairo_line_to(cr, rr, b - rBR);
    if (rBR > 0)
        cairo_arc(cr, rr - rBR, b - rBR, rBR, 0, M_PI / 2);
    cairo_line_to(cr, l + rBL, b);
    if (rBL > 0)
        cairo_arc(cr, l + rBL, b - rBL, rBL, M_PI / 2, M_PI);
    cairo_line_to(cr, l, t + rTL);
    if (rTL > 0)
        cairo_arc(cr, l + rTL, t + rTL, rTL, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    // The outline is needed again as a clip, for both bevel passes and for the final stroke, each
    // of which consumes the path.
    cairo_path_t *shape = cairo_copy_path(cr);
    // A flat body: any gradient across the cell would show where cells meet.
    setColour(cr, base);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    // Soft bevel along the closed sides only: light on top and left, shade
    // on the bottom and right.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        // Only the building of the path is shifted. Points are fixed when added and survive the
        // restore, so the stroke itself runs in the cell's normal units.
        cairo_save(cr);
        cairo_translate(cr, pass ? -2.2 : 2.2, pass ? -2.2 : 2.2);
        cairo_append_path(cr, shape);
        cairo_restore(cr);
        if (pass)
            setColour(cr, darker(base, 0.28), 0.85);
        else
            setColour(cr, lighter(base, 0.45), 0.85);
        // The width is twice the shift, so each pass shows on two sides only. On a closed left
        // side at 2.4, the light stroke covers 2.4 to 6.8. On a closed right side at 37.6 it
        // covers 37.6 to 42, outside the clip. The dark pass does the reverse.
        cairo_set_line_width(cr, 4.4);
        cairo_stroke(cr);
    }
    // Pores, placed the same in every cell, away from the box's edges.
    static const double pores[][3] = {{8, 9, 2.2},   {31, 7, 1.6},  {33, 28, 2.4}, {7, 29, 1.7},
                                      {20, 33, 1.4}, {13, 21, 1.2}, {28, 18, 1.2}, {21, 5.5, 1.3}};
    for (const auto &p : pores) {
        ellipsePath(cr, p[0], p[1], p[2] * 1.15, p[2]);
        setColour(cr, darker(base, 0.35), 0.8);
        cairo_fill(cr);
        ellipsePath(cr, p[0] + 0.4, p[1] + 0.5, p[2] * 0.7, p[2] * 0.55);
        setColour(cr, lighter(base, 0.3), 0.6);
        cairo_fill(cr);
    }
    // Drops the clip to the body, which would have cut away the outer half of the outline. The
    // clip to the cell remains.
    cairo_restore(cr);
    cairo_append_path(cr, shape);
    setColour(cr, line);
    cairo_set_line_width(cr, kLine * 1.2);
    cairo_stroke(cr);
    cairo_path_destroy(shape);
    drawMark(cr, colour, 20, 13.5, base);
    drawEyes(cr, 20, 5, 24.5, 2.0, 2.5, 0, 0.2, false, 1, line, 0.8);
    // No pen has set round caps here, so they are chosen before the smile to give its ends the
    // same look as the other critters'.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    smile(cr, 20, 28.5, 4, 1.8, line, 1.0);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- garbage

namespace {

const uint32_t kBlack = 0x33303f, kBlackLine = 0x0c0a12;

// Fills the current path with a black critter's shading, lit from the top left,
// and outlines it; the path is consumed.
void shadeBlack(cairo_t *cr, double lightY, double centreY)
{
    // Like shadeBody, but with fixed greys, since lightening or darkening so dark a base by the
    // usual shares is not used here. Light and body heights are parameters because the dome and
    // the star sit differently.
    setRadialShading(cr, -5, lightY, 1, 0, centreY, 18, {0.42, 0.38, 0.52}, 0.5, rgbHex(kBlack), {0.08, 0.07, 0.11});
    cairo_fill_preserve(cr);
    setColour(cr, rgbHex(kBlackLine));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
}

// A pale line around the whole outline of a black critter, under its dark
// outline, so that it reads on the darkest well as on the lightest; the
// path is consumed.
void paleRim(cairo_t *cr)
{
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, rgbHex(0xe4dcff));
    // This gives 4.1 units, of which 2.05 lie outside the path. The dark outline drawn later
    // covers 0.75 of that, leaving a pale ring 1.3 wide. The rim must come before the body, and
    // the path has to be built again in between.
    cairo_set_line_width(cr, kLine + 2.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A linear gradient from (x0, y0) to (x1, y1) painted inside the current path,
// which is consumed; each stop is its offset, then red, green, blue and alpha.
void paintInside(cairo_t *cr, double x0, double y0, double x1, double y1,
                 std::initializer_list<std::array<double, 5>> stops)
{
    cairo_save(cr);
    // Clipping consumes the path and turns it into the limit for the paint below. The restore
    // lifts the clip again, so the caller has neither path nor clip left.
    cairo_clip(cr);
    cairo_pattern_t *g = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const std::array<double, 5> &s : stops)
        cairo_pattern_add_color_stop_rgba(g, s[0], s[1], s[2], s[3], s[4]);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// A broad cold light over the upper body of a black critter, inside its outline
// (the path, which is consumed): on the darkest well the body still reads as a
// body, not as a ring around nothing.
void rimLight(cairo_t *cr, double top, double bottom)
{
    // The last two stops share one colour and differ in alpha alone, so the light fades out
    // without changing hue. For the black blob, from -14 to 11, the middle stop falls near y 1.
    paintInside(cr, -6, top, 4, bottom,
                {{0, 0.84, 0.81, 0.95, 0.95}, {0.6, 0.64, 0.60, 0.78, 0.62}, {1, 0.64, 0.60, 0.78, 0}});
}

// Small electric zigzags around a black critter.
void sparkAt(cairo_t *cr, double x, double y, double len, double angle, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, len * 0.35, -len * 0.2);
    cairo_line_to(cr, len * 0.55, len * 0.15);
    cairo_line_to(cr, len, -len * 0.05);
    cairo_set_line_width(cr, 2.6);
    setColour(cr, rgbHex(0xF0E442), alpha * 0.6);
    // The path is kept so that a thin white core can follow the same zigzag over the wide yellow
    // glow. These widths do not depend on the length, so short sparks look thicker.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.1);
    setColour(cr, {1, 1, 1}, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

void drawBlackBlob(cairo_t *cr, int frame, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    sRGB base = rgbHex(kBlack), line = rgbHex(kBlackLine);
    // Charge glow grows over the frames.
    double charge = frame / 8.0;
    // The glow is painted first and lies behind everything. Its alpha follows the charge, which
    // reaches 1 in frame 8: frame 4 has 0.25 at the centre. Frame 0 has no glow at all.
    if (frame > 0) {
        cairo_pattern_t *g = cairo_pattern_create_radial(0, 4, 6, 0, 4, 19);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 0.9, 0.3, 0.5 * charge);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.95, 0.9, 0.3, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, -19, -17, 38, 34);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Three spikes instead of an antenna.
    auto spike = [&](int i) {
        // Only adds the triangle to the path. The restore drops the tilt but not the path, so the
        // caller can rim or shade it in normal units. The middle spike is 1.5 longer and stands
        // 1.5 higher than its neighbours.
        cairo_save(cr);
        cairo_translate(cr, i * 6, -7.5 + std::abs(i) * 1.5);
        cairo_rotate(cr, i * 0.5);
        cairo_move_to(cr, -3, 1);
        cairo_line_to(cr, 0, -8 + std::abs(i) * 1.5);
        cairo_line_to(cr, 3, 1);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    // All the pale rims come before any dark shape. Rimming each part just before shading it would
    // draw pale lines across the parts already finished.
    for (int i = -1; i <= 1; ++i) {
        spike(i);
        paleRim(cr);
    }
    blobPath(cr);
    paleRim(cr);
    for (int i = -1; i <= 1; ++i) {
        spike(i);
        shadeBody(cr, base, 0, -3, 6, 1.3);
    }
    // The dome goes over the spikes to hide their feet. The path is built anew for each step,
    // because shading and lighting both consume it.
    blobPath(cr);
    shadeBlack(cr, -3, 4);
    blobPath(cr);
    rimLight(cr, -14, 11);
    gloss(cr, -7, -3, 4.5, 2.2, 0.35, -0.35);
    // Angry face: slanted brows, frowning mouth with teeth.
    drawEyes(cr, 0, 5.5, 3, 3.2, 3.2, 0.3, 0.3, true, 1, line, 1.0);
    // A wide dark brow lies under the thin pale one, so the pale line stays distinct where it
    // crosses the eyes.
    drawBrows(cr, 10, -1.5, 2, 1.2, base, 3.2);
    drawBrows(cr, 9.5, -1.2, 2.5, 1.0, rgbHex(0xe8e4f0), 1.3);
    cairo_move_to(cr, -5, 11.5);
    cairo_line_to(cr, -2.5, 9.5);
    cairo_line_to(cr, 0, 11);
    cairo_line_to(cr, 2.5, 9.5);
    cairo_line_to(cr, 5, 11.5);
    cairo_curve_to(cr, 2, 9, -2, 9, -5, 11.5);
    fillStroke(cr, {1, 1, 1}, line, 0.8);
    // Sparks: one more every frame, at places fixed per frame.
    static const double spark[8][4] = {{-12, -3, 5, -2.4}, {12, 5, 5, 0.2},  {-11, 13, 4, 2.6}, {4, -12, 5, -1.2},
                                       {12, -5, 5, -0.6},  {-13, 6, 4, 3.1}, {9, 13, 4, 0.6},   {-6, -12, 5, -2.0}};
    // Frame 3 shows the first three sparks at an alpha of about 0.72, and frame 8 all eight at
    // full strength. The second condition keeps the index inside the table. Positions and lengths
    // are drawn in by 0.85, but the angles are not scaled.
    for (int k = 0; k < frame && k < 8; ++k)
        sparkAt(cr, spark[k][0] * 0.85, spark[k][1] * 0.85, spark[k][2] * 0.85, spark[k][3], 0.55 + 0.45 * charge);
}

void drawSpikyBlack(cairo_t *cr, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    sRGB line = rgbHex(kBlackLine);
    // The same star is built three times, for the rim, the body and the light, since each step
    // consumes it. Its numbers must be changed together or the layers no longer coincide.
    starPath(cr, 0, 2, 17, 12, 11, 0.12);
    paleRim(cr);
    starPath(cr, 0, 2, 17, 12, 11, 0.12);
    shadeBlack(cr, -4, 2);
    starPath(cr, 0, 2, 17, 12, 11, 0.12);
    rimLight(cr, -15, 12);
    gloss(cr, -5, -4, 4, 2, 0.35, -0.4);
    drawEyes(cr, 0, 5, 2.5, 3.3, 3.3, 0.3, 0.3, true, 1, line, 1.0);
    drawBrows(cr, 9.5, -2.5, 2, 0.5, rgbHex(0xe8e4f0), 1.6);
    cairo_move_to(cr, -4.5, 10.5);
    cairo_curve_to(cr, -2, 8, 2, 8, 4.5, 10.5);
    setColour(cr, rgbHex(0xe8e4f0));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

void drawBlackening(cairo_t *cr, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    sRGB base = rgbHex(0x6a6478), line = rgbHex(0x1a1726);
    blobPath(cr);
    // Shading uses up the dome's path, and the soot needs the same outline to stay inside the
    // body.
    cairo_path_t *body = cairo_copy_path(cr);
    shadeBody(cr, base, 0, 4, 16);
    // Soot spreading from below.
    cairo_append_path(cr, body);
    // The gradient runs upwards, from an alpha of 0.9 at the base through 0.35 at y 1 to nothing
    // at y -9, so the top of the blob keeps its own colour.
    paintInside(cr, 0, 16, 0, -9, {{0, 0.1, 0.09, 0.14, 0.9}, {0.6, 0.1, 0.09, 0.14, 0.35}, {1, 0.1, 0.09, 0.14, 0}});
    cairo_path_destroy(body);
    // Dizzy spiral eyes.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            // Forty steps make about two turns, out to a radius of 4.8. That is less than the 5.5
            // from each centre to the middle line, so the eyes do not touch. The side's sign makes
            // them wind in opposite directions. The first line_to acts as a move because the path
            // was just cleared.
            double a = i * 0.32 * side, r = 0.12 * i;
            cairo_line_to(cr, side * 5.5 + r * std::cos(a), 2 + r * std::sin(a));
        }
        setColour(cr, {1, 1, 1});
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, -4, 10);
    cairo_curve_to(cr, -2, 8.5, 0, 11.5, 2, 9.5);
    cairo_curve_to(cr, 3, 8.8, 3.6, 9.4, 4, 10);
    setColour(cr, line);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Smoke puffs.
    static const double puff[][3] = {{-9, -12, 2.8}, {-4, -14.5, 2.2}, {9, -12.5, 2.6}, {13, -9, 1.8}};
    for (const auto &p : puff) {
        ellipsePath(cr, p[0], p[1], p[2], p[2]);
        setColour(cr, rgbHex(0xbdb7c9), 0.85);
        cairo_fill_preserve(cr);
        setColour(cr, line, 0.6);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
}

// ---------------------------------------------------------------- attacks

void drawLightning(cairo_t *cr, int frame, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    // Frames: 0 flash above, 1-2 the bolt reaches down, 3-5 it strikes,
    // 6-8 it flickers, 9-10 sparks fade.
    static const double reach[11] = {0.15, 0.5, 0.8, 1, 1, 1, 1, 1, 1, 0, 0};
    static const double width[11] = {1, 1, 1, 1.25, 1.1, 1, 0.7, 0.9, 0.5, 0, 0};
    static const double flash[11] = {0.5, 0.3, 0.3, 0.9, 0.7, 0.5, 0.3, 0.4, 0.2, 0.1, 0};
    // Frames must be 0 to 10, since they index all three tables. In frame 10 both flash and reach
    // are zero and only the sparks are left.
    if (flash[frame] > 0) {
        cairo_pattern_t *g = cairo_pattern_create_radial(0, 12, 2, 0, 10, 20);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, flash[frame]);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.6, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, -20, -19, 40, 38);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    static const double bolt[][2] = {{3, -18}, {-4, -9}, {2, -7}, {-5, 3}, {1, 4}, {-2, 14}};
    double length = reach[frame];
    if (length > 0) {
        cairo_new_path(cr);
        int n = 6;
        // The reach is counted in segments, each worth the same whatever its length. Frame 1 with
        // 0.5 gives 2.5: three points are joined, then the bolt stops halfway along the third
        // segment, at (-1.5, -2). A reach of 1 gives 5, which no index exceeds, so the bolt is
        // complete.
        double total = n - 1, upto = total * length;
        for (int i = 0; i < n; ++i) {
            if (i > upto) {
                double t = upto - (i - 1);
                cairo_line_to(cr, bolt[i - 1][0] + (bolt[i][0] - bolt[i - 1][0]) * t,
                              bolt[i - 1][1] + (bolt[i][1] - bolt[i - 1][1]) * t);
                break;
            }
            cairo_line_to(cr, bolt[i][0], bolt[i][1]);
        }
        // Overrides the pen's round joins to keep the kinks of the bolt sharp.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // Three strokes of the same line, each narrower than the last, build a dark edge, a yellow
        // body and a white core. They must go from widest to narrowest, and each needs the path
        // restored from this copy.
        cairo_path_t *p = cairo_copy_path(cr);
        double w = width[frame];
        setColour(cr, rgbHex(0x3a2a00), 0.9);
        cairo_set_line_width(cr, 7.5 * w);
        cairo_stroke(cr);
        cairo_append_path(cr, p);
        setColour(cr, rgbHex(0xF0E442));
        cairo_set_line_width(cr, 5 * w);
        cairo_stroke(cr);
        cairo_append_path(cr, p);
        setColour(cr, {1, 1, 1});
        cairo_set_line_width(cr, 2 * w);
        cairo_stroke(cr);
        cairo_path_destroy(p);
    }
    if (frame >= 3) {
        // Impact sparks fly out and fade.
        double t = (frame - 3) / 7.0;
        for (int k = 0; k < 6; ++k) {
            // The six directions fan over the upper half circle in steps of 36 degrees, from
            // straight left to straight right. From frame 3 to 10 the radius grows from 4 to 14
            // and the alpha falls from 1 to 0.2. The centre is the bolt's last point.
            double a = -M_PI + k * M_PI / 5;
            double r0 = 4 + t * 10;
            sparkAt(cr, -2 + r0 * std::cos(a), 14 + r0 * std::sin(a) * 0.6, 4.5, a, 1 - t * 0.8);
        }
    }
}

void drawScissors(cairo_t *cr, int frame, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    // The full angle between the blades for frames 0 to 4. Each half turns by half of it, so 0.55
    // opens them by about 31 degrees. The two zeros are the snips.
    static const double open[5] = {0.55, 0.3, 0.0, 0.45, 0.0};
    sRGB steel = rgbHex(0xd8dde6), handle = rgbHex(0xE69F00), line = rgbHex(0x1a1726);
    cairo_rotate(cr, -0.6);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // Blade and handle lie on opposite sides of the pivot in both x and y, so one rotation
        // about the origin spreads the blades and the handles together.
        cairo_rotate(cr, side * open[frame] * 0.5);
        // Blade.
        cairo_move_to(cr, 0, side * 1.2);
        cairo_curve_to(cr, 7, side * 3.5, 13, side * 2.5, 18, side * 0.3);
        cairo_curve_to(cr, 12, side * -0.8, 6, side * -1.6, 0, side * -1.6);
        cairo_close_path(cr);
        cairo_pattern_t *g = cairo_pattern_create_linear(0, -3, 0, 3);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(g, 1, steel.r * 0.75, steel.g * 0.75, steel.b * 0.8);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, line);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Handle ring.
        cairo_new_path(cr);
        ellipsePath(cr, -8.5, side * -5, 6.2, 4.6);
        ellipsePath(cr, -8.5, side * -5, 3.4, 2.2);
        // With the even-odd rule the inner ellipse becomes a hole and the handle a ring. The rule
        // lasts until this half's restore.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        shadeBody(cr, handle, -8.5, side * -5, 6, 1.3);
        // The shank is stroked twice along the same line, dark at 3.2 and then in the handle's
        // colour at 1.6, which leaves an edge of 0.8 on each side.
        cairo_move_to(cr, -3, side * -2.6);
        cairo_line_to(cr, 1, side * 0.2);
        setColour(cr, line);
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
        cairo_move_to(cr, -3, side * -2.6);
        cairo_line_to(cr, 1, side * 0.2);
        setColour(cr, handle);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 0, 1.8, 1.8);
    fillStroke(cr, steel, line, 0.9);
    // Stars flash only in the two frames where the blades are shut; emblem 1 is the star.
    if (frame == 2 || frame == 4) {
        drawEmblem(cr, 1, 18, -3, 6, {1, 1, 1}, 1, 0.8, line);
        drawEmblem(cr, 1, 15, 4, 4, {1, 1, 1}, 0.9, 0.6, line);
    }
}

void drawCut(cairo_t *cr, int frame, double cx, double cy, double scale)
{
    CPen pen(cr, cx, cy, scale);
    sRGB line = rgbHex(0x1a1726);
    // A dashed cutting line across the cell, more of it cut each frame.
    double cutTo = frame == 0 ? -18 : frame == 1 ? 0 : 18;
    cairo_move_to(cr, -18, 13);
    cairo_line_to(cr, 18, -13);
    double dash[2] = {3.5, 2.5};
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // Dashes would otherwise carry over to the solid cut and to the outlines of the stars.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (frame > 0) {
        // The share of the line already cut. Frame 1 gives 0.5, which ends the cut at (0, 0);
        // frame 2 gives 1 and ends it at (18, -13), the far end of the dashed line.
        double t = (cutTo + 18) / 36;
        cairo_move_to(cr, -18, 13);
        cairo_line_to(cr, -18 + 36 * t, 13 - 26 * t);
        setColour(cr, line, 0.85);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        cairo_move_to(cr, -18, 13);
        cairo_line_to(cr, -18 + 36 * t, 13 - 26 * t);
        setColour(cr, rgbHex(0xfff3a0));
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    // Scraps fly only once the line is cut right through. They reuse the star emblem, as the
    // scissors' flashes do.
    if (frame == 2) {
        static const double bits[][2] = {{-10, 2}, {6, -11}, {11, -1}, {-3, 10}};
        for (const auto &b : bits)
            drawEmblem(cr, 1, b[0], b[1], 5, {1, 1, 1}, 0.9, 0.7, line);
    }
}
