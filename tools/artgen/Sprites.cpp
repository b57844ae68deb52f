// The sprite sheet: every critter, overlay and attack of a well, in tiles of
// 42 by 39, 24 to a row, numbered row by row.

#include "tools/artgen/ColourVision.h"
#include "tools/artgen/Critters.h"
#include "tools/artgen/Sceneries.h"
#include "tools/artgen/Sheets.h"

#include <cstdio>
#include <functional>

namespace {

const int kTileW = 42, kTileH = 39, kPerRow = 24;
// A critter's centre inside its tile: both crops of the game (columns 1-40
// in hand, 2-41 in the well) see it whole.
const double kCentreX = 21.5, kCentreY = 19.8;

// Tile numbers turn into sheet pixels by remainder and integer division. Tile 205 is in column 13
// of row 8, so its corner is at 546, 312.
double tileLeft(int b) { return (b % kPerRow) * kTileW; }
double tileTop(int b) { return (b / kPerRow) * kTileH; }

using FDraw = std::function<void(cairo_t *, double cx, double cy)>;

// Runs draw on the sheet itself, with the tile's centre in sheet coordinates. The clip keeps
// strokes that run over the edge out of the neighbouring tiles. draw is called before the function
// returns, so callers may capture loop variables by reference.
void tile(cairo_t *cr, int b, const FDraw &draw)
{
    cairo_save(cr);
    cairo_rectangle(cr, tileLeft(b), tileTop(b), kTileW, kTileH);
    cairo_clip(cr);
    draw(cr, tileLeft(b) + kCentreX, tileTop(b) + kCentreY);
    cairo_restore(cr);
}

// A soft white halo in the shape of a critter, laid over it in hand at a low
// alpha so that it glows.
void glowTile(cairo_t *cr, int b, const FDraw &draw)
{
    // The critter is drawn on a canvas of its own, in tile coordinates, since only its alpha is
    // wanted: it serves as a mask for plain white.
    CCanvas shape(kTileW, kTileH);
    draw(shape.cr(), kCentreX, kCentreY);
    CCanvas halo(kTileW, kTileH);
    setColour(halo.cr(), {1, 1, 1});
    cairo_mask_surface(halo.cr(), shape.surface(), 0, 0);
    halo.blur(2);
    CCanvas glow(kTileW, kTileH);
    // Repeated painting strengthens the blurred edge: an alpha of 0.3 becomes 0.51 and then about
    // 0.66. The unblurred shape goes on top, so the middle is not thinned by the blur.
    for (int k = 0; k < 3; ++k)
        paintCanvas(glow.cr(), halo, 0, 0);
    setColour(glow.cr(), {1, 1, 1});
    cairo_mask_surface(glow.cr(), shape.surface(), 0, 0);
    paintCanvas(cr, glow, tileLeft(b), tileTop(b));
}

void contactSheet(const CCanvas &sheet, const std::string &path)
{
    // Ten rows hold tiles 0 to 239, enough for the highest one in use, 220. The extra 60 units
    // below make room for the pointer and its label.
    const int zoom = 2, rows = 10, width = kPerRow * kTileW, height = rows * kTileH + 60;
    CCanvas out(width * zoom, height * zoom);
    cairo_t *cr = out.cr();
    // The checkerboard makes transparent parts of the sheet visible.
    for (int y = 0; y < height * zoom; y += 8)
        for (int x = 0; x < width * zoom; x += 8) {
            bool dark = ((x / 8) + (y / 8)) % 2;
            setColour(cr, dark ? rgbHex(0xb8b8c8) : rgbHex(0xd8d8e4));
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    cairo_save(cr);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, sheet.surface(), 0, 0);
    // The filter belongs to the source pattern, so it must be set again after each new source.
    // Nearest keeps the enlarged pixels sharp.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, width, rows * kTileH);
    cairo_fill(cr);
    // The continue prompt's pointer, moved up under the tiles.
    cairo_set_source_surface(cr, sheet.surface(), 0, rows * kTileH + 10 - 670);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // The source was shifted by 390 + 10 - 670 = -270, which brings sheet row 670 to row 400. The
    // rectangle then cuts out the block that makeSprites clips for the pointer.
    cairo_rectangle(cr, 57, rows * kTileH + 10, 40, 42);
    cairo_fill(cr);
    cairo_restore(cr);
    for (int b = 0; b < rows * kPerRow; ++b) {
        double x = tileLeft(b) * zoom, y = tileTop(b) * zoom;
        setColour(cr, {0.3, 0.3, 0.5}, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, x + 0.5, y + 0.5, kTileW * zoom - 1, kTileH * zoom - 1);
        cairo_stroke(cr);
        char n[8];
        std::snprintf(n, sizeof n, "%d", b);
        setColour(cr, {0, 0, 0}, 0.7);
        cairo_rectangle(cr, x + 1, y + 1, 22, 12);
        cairo_fill(cr);
        drawTextLeft(cr, x + 3, y + 11, 10, n, {1, 1, 0.6});
    }
    drawTextLeft(cr, 4, (rows * kTileH + 30) * zoom, 20, "pointer (57,670)", {0.1, 0.1, 0.2});
    out.writePng(path);
}

// Runs one vision over a rectangle of an opaque canvas, in place.
void simulateRegion(CCanvas &c, int v, const sRect &r)
{
    // cairo needs a flush before its pixels are touched directly, and the mark_dirty call below
    // before it draws on them again.
    cairo_surface_flush(c.surface());
    unsigned char *data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) {
            // Rows are stride bytes apart, which can be more than 4 * width. A pixel is one 32-bit
            // value with alpha in the top byte, then red, green and blue. cairo stores colours
            // multiplied by alpha, so they are true colours only where the canvas is opaque.
            uint32_t &p = *reinterpret_cast<uint32_t *>(data + size_t(y) * stride + size_t(x) * 4);
            uint8_t red = (p >> 16) & 255, green = (p >> 8) & 255, blue = p & 255;
            simulateVision(v, red, green, blue);
            p = (p & 0xff000000u) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
        }
    cairo_surface_mark_dirty(c.surface());
}

// For review: the five colours of every critter family as players with each
// common colour-vision deficiency see them, twice the size and at play size,
// on the darkest and the lightest well.
void visionSheet(const CCanvas &sheet, const std::string &path)
{
    // These tile numbers must follow the layout in makeSprites. The rows are blobs, drops,
    // sponges, animals, food, a mix of single tiles and sponges of shape 7. The mixed row does not
    // show five colours of one critter.
    static const int families[7][5] = {{104, 110, 117, 123, 130}, {0, 4, 8, 12, 16},         {20, 36, 52, 68, 205},
                                       {180, 185, 190, 195, 200}, {184, 189, 194, 199, 204}, {136, 96, 145, 157, 100},
                                       {27, 43, 59, 75, 212}};
    const int zoom = 2, tileW = kTileW * zoom + 4, rowH = kTileH * zoom + kTileH + 12, labelW = 130;
    const int width = labelW + 7 * 5 * tileW + 6 * 12, height = VISION_COUNT * rowH * 2 + 8;
    CCanvas out(width, height);
    cairo_t *cr = out.cr();
    setColour(cr, rgbHex(0x888894));
    cairo_paint(cr);
    for (int v = 0; v < VISION_COUNT; ++v)
        for (int ground = 0; ground < 2; ++ground) {
            const int top = (v * 2 + ground) * rowH + 4;
            CCanvas well(64, 64);
            paintWellTile(well.cr(), ground ? 5 : 2, 64, 64);
            cairo_save(cr);
            cairo_rectangle(cr, labelW, top, width - labelW, rowH - 4);
            cairo_clip(cr);
            for (int y = top; y < top + rowH; y += 64)
                for (int x = labelW; x < width; x += 64)
                    paintCanvas(cr, well, x, y);
            cairo_restore(cr);
            drawTextLeft(cr, 6, top + 30, 14, visionName(v), {1, 1, 1});
            drawTextLeft(cr, 6, top + 50, 12, ground ? "on Snow" : "on Night Sky", {1, 1, 1});
            for (int f = 0; f < 7; ++f)
                for (int c = 0; c < 5; ++c) {
                    const int b = families[f][c];
                    // Families are set 12 pixels further apart than the tiles within them: with
                    // tileW = 88, the second family starts at 130 + 440 + 12 = 582.
                    const double x = labelW + (f * 5 + c) * tileW + f * 12;
                    cairo_save(cr);
                    cairo_translate(cr, x, top);
                    cairo_scale(cr, zoom, zoom);
                    // The negative offset brings tile b to the origin, which the translation has
                    // placed at this cell's corner.
                    cairo_set_source_surface(cr, sheet.surface(), -tileLeft(b), -tileTop(b));
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                    cairo_rectangle(cr, 0, 0, kTileW, kTileH);
                    cairo_fill(cr);
                    cairo_restore(cr);
                    cairo_set_source_surface(cr, sheet.surface(), x + 20 - tileLeft(b),
                                             top + kTileH * zoom + 4 - tileTop(b));
                    cairo_rectangle(cr, x + 20, top + kTileH * zoom + 4, kTileW, kTileH);
                    cairo_fill(cr);
                }
            // The vision is applied once the row is complete, label included, because it changes
            // finished pixels. Each row is painted in normal colours first and its region ends
            // where the next begins, so none is converted twice.
            simulateRegion(out, v, {0, top, width, top + rowH});
        }
    out.writePng(path);
}

} // namespace

// Fills the sheet by fixed tile numbers, then writes it out. Moving a tile also means changing the
// table in visionSheet if it is listed there.
void makeSprites(const sOutput &out)
{
    CCanvas sheet(1024, 1024);
    cairo_t *cr = sheet.cr();
    for (int c = 0; c < 5; ++c) {
        for (int f = 0; f < 4; ++f) {
            tile(cr, c * 4 + f, [&](cairo_t *t, double x, double y) { drawDrop(t, c, f, x, y, 1); });
            // Each colour takes five tiles, four animal frames and then its food: colour 2 has its
            // animals at 190 to 193 and its food at 194.
            tile(cr, 180 + c * 5 + f, [&](cairo_t *t, double x, double y) { drawAnimal(t, c, f, x, y, 1); });
        }
        tile(cr, 184 + c * 5, [&](cairo_t *t, double x, double y) { drawFood(t, c, x, y, 1); });
        // Sponges: the first four colours from 20, the fifth from 205.
        int base = c < 4 ? 20 + c * 16 : 205;
        // The first four colours fill 20 to 83. A fifth block right after them would run from 84
        // to 99 and overwrite tiles 96 to 98, so it lies at 205 to 220.
        for (int s = 0; s < 16; ++s) {
            int b = base + s;
            cairo_save(cr);
            cairo_rectangle(cr, tileLeft(b), tileTop(b), kTileW, kTileH);
            cairo_clip(cr);
            // The well shows tile columns 2-41 and rows 1-38 of a cell.
            drawSponge(cr, c, spongeShape(s), tileLeft(b) + 2, tileTop(b) + 1, 1);
            cairo_restore(cr);
        }
        // The blocks are not evenly spaced: six frames each leave 116 and 129 free, so the starts
        // cannot be computed from c.
        static const int blobBase[5] = {104, 110, 117, 123, 130};
        for (int f = 0; f < 6; ++f)
            tile(cr, blobBase[c] + f, [&](cairo_t *t, double x, double y) { drawBlob(t, c, f, x, y, 1); });
        glowTile(cr, 168 + c, [&](cairo_t *t, double x, double y) { drawAnimal(t, c, 0, x, y, 1); });
        glowTile(cr, 173 + c, [&](cairo_t *t, double x, double y) { drawFood(t, c, x, y, 1); });
    }
    tile(cr, 96, [](cairo_t *t, double x, double y) { drawSpikyBlack(t, x, y, 1); });
    glowTile(cr, 97, [](cairo_t *t, double x, double y) { drawDrop(t, 0, 0, x, y, 1); });
    // drawSponge takes a corner and not a centre. Subtracting 20.5 and 18.8 from the tile's centre
    // gives 1, 1, the first column of the crop used in hand, whereas the sponges above start at
    // column 2 for the well.
    glowTile(cr, 98, [](cairo_t *t, double x, double y) { drawSponge(t, 0, spongeShape(0), x - 20.5, y - 18.8, 1); });
    tile(cr, 100, [](cairo_t *t, double x, double y) { drawBlackening(t, x, y, 1); });
    for (int f = 0; f < 9; ++f)
        tile(cr, 136 + f, [&](cairo_t *t, double x, double y) { drawBlackBlob(t, f, x, y, 1); });
    for (int f = 0; f < 11; ++f)
        tile(cr, 145 + f, [&](cairo_t *t, double x, double y) { drawLightning(t, f, x, y, 1); });
    glowTile(cr, 156, [](cairo_t *t, double x, double y) { drawBlob(t, 0, 0, x, y, 1); });
    for (int f = 0; f < 5; ++f)
        tile(cr, 157 + f, [&](cairo_t *t, double x, double y) { drawScissors(t, f, x, y, 1); });
    for (int f = 0; f < 3; ++f)
        tile(cr, 162 + f, [&](cairo_t *t, double x, double y) { drawCut(t, f, x, y, 1); });
    // The continue prompt's pointer, drawn with its corner on the point where
    // the prompt tests its buttons (the mouse less (8, 4)): the tip is the corner.
    cairo_save(cr);
    // The tiles end at row 390, so this block lies clear of them. The clip keeps the pointer
    // inside the 40 by 42 area.
    cairo_rectangle(cr, 57, 670, 40, 42);
    cairo_clip(cr);
    drawPointer(cr, 57 + 1.5, 670 + 1.5, 1.25);
    cairo_restore(cr);

    sheet.writeTga(outPath(out.data, "gfx/megaplanche.tga"), true);
    // Previews are made from the finished sheet and only read it. An empty preview folder skips
    // them all.
    if (!out.preview.empty()) {
        sheet.writePng(outPath(out.preview, "megaplanche.png"));
        contactSheet(sheet, outPath(out.preview, "megaplanche-contact.png"));
        visionSheet(sheet, outPath(out.preview, "megaplanche-vision.png"));
    }
}
