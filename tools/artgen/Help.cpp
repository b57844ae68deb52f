// The help page: the page itself, and the pictures it shows.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sheets.h"

#include <filesystem>

namespace {

// One row per colour: its mark, blob, drop, sponge, animal and food.
void critterChart(const std::string &path)
{
    // The heading takes the top 30 pixels and the five rows 62 each, 340 in all.
    const int rowH = 62, w = 760, h = 30 + 5 * rowH;
    CCanvas chart(w, h);
    cairo_t *cr = chart.cr();
    roundedRect(cr, 1, 1, w - 2, h - 2, 16);
    setColour(cr, rgbHex(0x3a2a6a));
    cairo_fill(cr);
    static const char *heads[6] = {"mark", "blob", "drop", "sponge", "animal", "food"};
    // Headings stand at x 150, 260, 370, 480, 590 and 700. The rows below repeat these numbers by
    // hand, so a column has to be moved in both places.
    for (int k = 0; k < 6; ++k)
        drawText(cr, 150 + k * 110, 22, 15, heads[k], rgbHex(0xffe27a));
    static const char *names[5] = {"orange-red", "yellow", "green", "blue", "pink"};
    for (int c = 0; c < 5; ++c) {
        // Middle of the row: 61 for the first, 309 for the last.
        double y = 30 + c * rowH + rowH / 2.0;
        drawTextLeft(cr, 12, y + 5, 14, names[c], {1, 1, 1});
        drawEmblem(cr, c, 150, y, 30, lighter(critterColour(c), 0.2), 1, 2, outlineColour(critterColour(c)));
        drawBlob(cr, c, 0, 260, y, 1.4);
        drawDrop(cr, c, 0, 370, y, 1.4);
        // A sponge is placed by its top-left corner, the others by their centre. Half of 40 by 38
        // at scale 1.4 is 28 by 26.6, which centres it in its column.
        drawSponge(cr, c, spongeShape(0), 480 - 28, y - 26.6, 1.4);
        drawAnimal(cr, c, 0, 590, y, 1.4);
        drawFood(cr, c, 700, y, 1.4);
    }
    chart.writePng(path);
}

// Mode 0 shows blobs, 1 animals and food, and any other value the water picture.
void modePicture(const std::string &path, int mode)
{
    CCanvas pic(220, 146);
    cairo_t *cr = pic.cr();
    roundedRect(cr, 1, 1, 218, 144, 16);
    setColour(cr, rgbHex(0x3a2a6a));
    cairo_fill(cr);
    if (mode == 0) {
        drawBlob(cr, 2, 0, 50, 100, 1.6);
        drawBlob(cr, 2, 4, 50, 45, 1.5);
        drawBlob(cr, 2, 0, 110, 100, 1.6);
        drawBlob(cr, 2, 1, 110, 45, 1.5);
        drawBlob(cr, 0, 0, 170, 100, 1.6);
        drawBlackBlob(cr, 0, 170, 45, 1.5);
    } else if (mode == 1) {
        drawAnimal(cr, 0, 0, 45, 100, 1.6);
        drawFood(cr, 0, 105, 100, 1.6);
        drawAnimal(cr, 3, 2, 165, 100, 1.6);
        drawFood(cr, 3, 165, 42, 1.5);
        drawSpikyBlack(cr, 45, 42, 1.4);
    } else {
        // At scale 1.4 a cell is 56 wide, so the second starts at 14 + 56 = 70, and the joined
        // right and left sides meet there as one sponge.
        drawSponge(cr, 3, {false, true, false, false}, 14, 70, 1.4);
        drawSponge(cr, 3, {false, false, false, true}, 70, 70, 1.4);
        drawDrop(cr, 3, 1, 165, 96, 1.6);
        drawDrop(cr, 1, 0, 60, 40, 1.3);
        drawSponge(cr, 1, spongeShape(0), 130, 14, 1.2);
    }
    pic.writePng(path);
}

void logo(const std::string &path)
{
    CCanvas pic(480, 120);
    cairo_t *cr = pic.cr();
    drawCaption(cr, {70, 6, 410, 114}, "ZIMBREL", goldCaption(7, 3, 4));
    // At scale 1.8 a critter is up to 72 wide, so this one spans x 2 to 74 and the cat 406 to 478,
    // just inside the 480 of the picture. Both overlap the caption's box by 4 and are drawn over
    // it.
    drawBlob(cr, 0, 0, 38, 70, 1.8);
    drawAnimal(cr, 3, 0, 442, 70, 1.8);
    pic.writePng(path);
}

} // namespace

void makeHelp(const sOutput &out, const std::string &pageSource)
{
    std::string page = outPath(out.data, "help/index.html");
    // Without overwrite_existing a second run would throw because the page is already there. A
    // failed copy throws too, before any picture is drawn.
    std::filesystem::copy_file(pageSource, page, std::filesystem::copy_options::overwrite_existing);
    critterChart(outPath(out.data, "help/critters.png"));
    modePicture(outPath(out.data, "help/mode-blobs.png"), 0);
    modePicture(outPath(out.data, "help/mode-food.png"), 1);
    modePicture(outPath(out.data, "help/mode-water.png"), 2);
    logo(outPath(out.data, "help/logo.png"));
}
