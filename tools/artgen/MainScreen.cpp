// The menu background behind every front-end screen: a bright sky over the
// meadow, calm in the middle where the buttons sit, critters along the
// bottom where no button goes.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sceneries.h"
#include "tools/artgen/Sheets.h"

#include <cmath>

void makeMainScreen(const sOutput &out)
{
    CCanvas screen(640, 480);
    cairo_t *cr = screen.cr();
    cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, 480);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.22, 0.16, 0.48);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.42, 0.36, 0.78);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.62, 0.52, 0.86);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Soft rays from behind the logo.
    for (int i = 0; i < 18; ++i) {
        double a = i * M_PI / 9;
        cairo_move_to(cr, 320, 70);
        cairo_line_to(cr, 320 + 900 * std::cos(a - 0.08), 70 + 900 * std::sin(a - 0.08));
        cairo_line_to(cr, 320 + 900 * std::cos(a + 0.08), 70 + 900 * std::sin(a + 0.08));
        cairo_close_path(cr);
    }
    setColour(cr, {1, 1, 1}, 0.06);
    cairo_fill(cr);
    cairo_pattern_t *glow = cairo_pattern_create_radial(320, 250, 20, 320, 250, 300);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Twinkles scattered over the sky.
    CRandom rnd(7);
    for (int i = 0; i < 40; ++i) {
        double x = rnd.uniform(0, 640), y = rnd.uniform(0, 400);
        drawEmblem(cr, 1, x, y, rnd.uniform(4, 9), {1, 1, 1}, rnd.uniform(0.15, 0.45), 0, {0, 0, 0});
    }
    // Hills with critters, clear of the back button (left), the play button
    // (middle) and the year (right).
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 480);
    for (int x = 0; x <= 640; x += 4)
        cairo_line_to(cr, x, 448 - 10 * std::sin(x / 640.0 * 2 * M_PI * 1.5 + 0.5));
    cairo_line_to(cr, 640, 480);
    cairo_close_path(cr);
    glossyFill(cr, rgbHex(0x5fb84a), 0.3, 0.3, 2, rgbHex(0x2a5a22));
    drawBlob(cr, 2, 0, 128, 430, 1.0);
    drawAnimal(cr, 3, 0, 170, 428, 1.0);
    drawBlob(cr, 4, 4, 212, 432, 0.9);
    drawAnimal(cr, 1, 0, 420, 432, 0.9);
    drawDrop(cr, 3, 1, 458, 432, 0.9);
    drawFood(cr, 4, 610, 436, 0.8);
    screen.writeTga(outPath(out.data, "gfx/mainscreen.tga"), false);
    if (!out.preview.empty())
        screen.writePng(outPath(out.preview, "mainscreen.png"));
}
