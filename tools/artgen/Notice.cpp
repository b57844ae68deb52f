// The video driver notice: why the game may be slow, with a continue button
// (x 334-459, y 362-479) and a driver-help button (x 504-638, y 362-479).

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sheets.h"

#include <cmath>

namespace {

// Builds the notice as one 640 by 480 picture, painted back to front so that each layer covers the
// ones before it. The helper lays a plaque and its words but leaves the upper part of the area
// bare; the page function draws the icons there afterwards, so they must follow the button calls.
// Nothing here handles clicks: the buttons are only pixels.
void button(cairo_t *cr, const sRect &area, const char *text, sRGB base, sRGB ink)
{
    drawPlaque(cr, area.x1 + 4, area.y1 + 8, area.w() - 8, area.h() - 16, 20, base, ink, 3);
    sCaptionStyle st;
    st.top = rgbHex(0xffffff);
    st.bottom = rgbHex(0xfff0a0);
    st.outline = ink;
    st.outlineWidth = 3;
    st.embolden = 0.8;
    // The words start 58 rows down to leave room for the icon: an area of rows 362 to 480 gives a
    // caption box of rows 420 to 462, and the icons end by row 416.
    drawCaption(cr, {area.x1 + 12, area.y1 + 58, area.x2 - 12, area.y2 - 18}, text, st);
}

} // namespace

void makeNotice(const sOutput &out)
{
    CCanvas page(640, 480);
    cairo_t *cr = page.cr();
    setVerticalGradient(cr, 0, 480, {0.2, 0.15, 0.42}, {0.42, 0.3, 0.7});
    cairo_paint(cr);

    sCaptionStyle title = goldCaption(4, 1.2, 3);
    drawCaption(cr, {20, 18, 620, 70}, "YOUR GRAPHICS ARE TAKING IT SLOW", title);

    drawPlaque(cr, 20, 82, 600, 268, 18, rgbHex(0xfdf6ff), rgbHex(0x2a1640), 3);
    static const char *lines[] = {
        "Zimbrel could not find a graphics driver that draws",
        "with your graphics card, so your computer has to do",
        "all the drawing by itself. The game will still run,",
        "but it may stutter or crawl.",
        "",
        "Installing or updating the driver for your graphics",
        "card usually fixes this.",
        "",
        "CONTINUE plays anyway. DRIVER HELP closes the game",
        "and opens a page on updating your driver.",
    };
    // Empty entries still advance y, which makes the paragraph gaps. Ten lines put the last at 116
    // + 9 * 23 = 323, inside the card, which ends at 350; two more would overrun it.
    double y = 116;
    for (const char *line : lines) {
        drawTextLeft(cr, 44, y, 17, line, rgbHex(0x2a1640));
        y += 23;
    }
    // A sleepy critter on the left, waiting for its picture to be drawn.
    drawBlob(cr, 3, 3, 120, 420, 2.2);
    drawText(cr, 175, 375, 22, "z", rgbHex(0xffffff), 0.9);
    drawText(cr, 190, 360, 17, "z", rgbHex(0xffffff), 0.7);
    drawText(cr, 202, 348, 13, "z", rgbHex(0xffffff), 0.5);

    button(cr, {334, 362, 460, 480}, "CONTINUE", rgbHex(0x009E73), rgbHex(0x0a3a28));
    button(cr, {504, 362, 639, 480}, "DRIVER\nHELP", rgbHex(0x0072B2), rgbHex(0x0a2040));
    // Icons above the words: a play arrow, and a globe for the web page.
    cairo_move_to(cr, 386, 384);
    cairo_line_to(cr, 412, 400);
    cairo_line_to(cr, 386, 416);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, {1, 1, 1}, rgbHex(0x0a3a28), 2.5);
    ellipsePath(cr, 571, 398, 16, 16);
    fillStroke(cr, {1, 1, 1}, rgbHex(0x0a2040), 2.5);
    cairo_move_to(cr, 555, 398);
    cairo_line_to(cr, 587, 398);
    cairo_move_to(cr, 571, 382);
    // Two mirrored curves, down the left and back up the right, make the meridian; one stroke
    // draws it together with the equator.
    cairo_curve_to(cr, 562, 390, 562, 406, 571, 414);
    cairo_curve_to(cr, 580, 406, 580, 390, 571, 382);
    setColour(cr, rgbHex(0x0a2040));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);

    page.writeJpeg(outPath(out.data, "page1.jpg"), 92);
    if (!out.preview.empty())
        page.writePng(outPath(out.preview, "page1.png"));
}
