// The game's icon, one drawing for every size: the window icon compiled into
// the game, and the desktop's icons in the hicolor theme, from 16 pixels to a
// scalable SVG.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sheets.h"

#include <cairo-svg.h>

#include <stdexcept>
#include <string>

void drawGameIcon(cairo_t *cr)
{
    roundedRect(cr, 2, 2, 60, 60, 14);
    setVerticalGradient(cr, 2, 62, {0.48, 0.38, 0.86}, {0.24, 0.16, 0.5});
    cairo_fill_preserve(cr);
    setColour(cr, rgbHex(0x1a0e30));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    drawBlob(cr, 0, 0, 32, 33, 1.45);
}

void writeIcons(const std::string &dir)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        CCanvas icon(size, size);
        cairo_scale(icon.cr(), size / 64.0, size / 64.0);
        drawGameIcon(icon.cr());
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        icon.writePng(outPath(dir, folder + "/apps/zimbrel.png"));
    }
    const std::string svg = outPath(dir, "scalable/apps/zimbrel.svg");
    cairo_surface_t *surface = cairo_svg_surface_create(svg.c_str(), 64, 64);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_t *cr = cairo_create(surface);
    drawGameIcon(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn || !written)
        throw std::runtime_error("cannot write " + svg);
}
