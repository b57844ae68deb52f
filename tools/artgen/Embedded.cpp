// The pictures compiled into the executable: the start-up dialog's picture,
// the window icon and the dialog's four control labels, written as one C++
// source of pixel arrays.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sheets.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// The start-up dialog's whole client area, 375 by 244 pixels: the dialog draws
// this picture and lays its controls over it, each on a calm plate. Where the
// controls lie, in the client's pixels: the check box with its label, "Ok",
// "Quit" and "Help".
const int kWelcomeWidth = 375, kWelcomeHeight = 244;
const sRect kWelcomeCheckBox = {180, 137, 330, 161}, kWelcomeOk = {270, 171, 345, 197},
            kWelcomeQuit = {180, 171, 255, 197}, kWelcomeHelp = {8, 171, 83, 197};

// A flat, light plate a little larger than the controls it carries, sunk into the grass.
void calmPlate(cairo_t *cr, const sRect &around)
{
    const double x = around.x1 - 6, y = around.y1 - 6, w = around.w() + 12, h = around.h() + 12;
    roundedRect(cr, x + 1, y + 2, w, h, 7);
    setColour(cr, rgbHex(0x2a5a22), 0.6);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 7);
    setColour(cr, rgbHex(0xefe9da));
    cairo_fill_preserve(cr);
    setColour(cr, rgbHex(0x2a5a22));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void welcomePicture(cairo_t *cr)
{
    const double ledge = 124;
    setVerticalGradient(cr, 0, ledge, {0.3, 0.22, 0.6}, {0.55, 0.45, 0.85});
    cairo_paint(cr);
    CRandom rnd(3);
    for (int i = 0; i < 28; ++i)
        drawEmblem(cr, 1, rnd.uniform(0, kWelcomeWidth), rnd.uniform(0, 80), rnd.uniform(4, 8), {1, 1, 1},
                   rnd.uniform(0.2, 0.5), 0, {0, 0, 0});
    drawCaption(cr, {48, 10, 327, 64}, "ZIMBREL", goldCaption(4.5, 2, 3));
    // The critters stand in a row on the ledge's edge, clear of the controls.
    drawAnimal(cr, 0, 0, 30, ledge - 22, 1.2);
    drawBlob(cr, 3, 0, 82, ledge - 22, 1.25);
    drawAnimal(cr, 2, 0, 136, ledge - 23, 1.25);
    drawDrop(cr, 1, 1, 188, ledge - 21, 1.15);
    drawAnimal(cr, 4, 0, 240, ledge - 22, 1.15);
    drawBlob(cr, 4, 0, 292, ledge - 22, 1.2);
    drawAnimal(cr, 1, 0, 344, ledge - 22, 1.15);
    // The ledge: grass down to the bottom, its lit edge along the top.
    const sRGB ground = rgbHex(0x4f9a42);
    cairo_rectangle(cr, 0, ledge, kWelcomeWidth, kWelcomeHeight - ledge);
    setVerticalGradient(cr, ledge, kWelcomeHeight, ground, darker(ground, 0.25));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ledge, kWelcomeWidth, 3);
    setColour(cr, rgbHex(0x8fd16f));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ledge + 3, kWelcomeWidth, 1.5);
    setColour(cr, rgbHex(0x2a5a22));
    cairo_fill(cr);
    // One plate under the check box, "Quit" and "Ok", one under "Help".
    calmPlate(cr, {kWelcomeCheckBox.x1, kWelcomeCheckBox.y1, kWelcomeOk.x2, kWelcomeOk.y2});
    calmPlate(cr, kWelcomeHelp);
    // Between the plates, a sleepy blob and its food.
    drawBlob(cr, 0, 3, 118, 188, 1.35);
    drawFood(cr, 2, 152, 194, 0.8);
    // Tufts of grass along the bottom, clear of the plates.
    CRandom tufts(7);
    setColour(cr, rgbHex(0x3f7f35));
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 24; ++i) {
        const double tx = tufts.uniform(4, kWelcomeWidth - 4), ty = tufts.uniform(218, 240);
        for (int blade = -1; blade <= 1; ++blade) {
            cairo_move_to(cr, tx, ty);
            cairo_line_to(cr, tx + blade * 2.5, ty - 5 + std::abs(blade));
        }
        cairo_stroke(cr);
    }
}

// Dark text on a transparent ground; left-aligned for the check box, whose
// box the dialog draws at the left of its control.
void label(cairo_t *cr, int w, int h, const char *text, bool left)
{
    cairo_save(cr);
    double size = h * 0.6;
    double tw = textWidth(cr, size, text);
    double x = left ? 2 : (w - tw) / 2;
    drawTextLeft(cr, x, h * 0.72, size, text, rgbHex(0x1c1430));
    cairo_restore(cr);
}

struct sPicture {
    const char *name;
    int w, h;
    std::vector<uint8_t> rgba;
};

void writeSource(const std::string &path, const std::vector<sPicture> &pictures)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    std::fprintf(f, "// Drawn by the art generator (tools/artgen); not to be edited.\n"
                    "#include \"shell/EmbeddedArt.h\"\n\nnamespace {\n\n");
    for (const sPicture &p : pictures) {
        std::fprintf(f, "const unsigned char k%sPixels[] = {", p.name);
        for (size_t i = 0; i < p.rgba.size(); ++i)
            std::fprintf(f, "%s%u,", i % 24 ? "" : "\n", p.rgba[i]);
        std::fprintf(f, "\n};\n\n");
    }
    std::fprintf(f, "} // namespace\n\n");
    for (const sPicture &p : pictures)
        std::fprintf(f, "const sEmbeddedPicture g%s = {%d, %d, k%sPixels};\n", p.name, p.w, p.h, p.name);
    if (std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void writeEmbedded(const std::string &cppPath, const std::string &preview)
{
    // The dialog's controls are laid out in dialog units at 1.5 pixels
    // across and 1.625 down: a check box of 100 by 15 units (less its box),
    // buttons of 50 by 16.
    struct sLabel {
        const char *name, *text;
        int w, h;
        bool left;
    };
    static const sLabel labels[4] = {{"LabelPlayFullScreen", "Play Full Screen", 126, 24, true},
                                     {"LabelOk", "Ok", 75, 26, false},
                                     {"LabelQuit", "Quit", 75, 26, false},
                                     {"LabelHelp", "Help", 75, 26, false}};
    std::vector<sPicture> pictures;
    CCanvas welcome(kWelcomeWidth, kWelcomeHeight);
    welcomePicture(welcome.cr());
    pictures.push_back({"WelcomePicture", kWelcomeWidth, kWelcomeHeight, welcome.rgba()});
    CCanvas icon(64, 64);
    drawGameIcon(icon.cr());
    pictures.push_back({"WindowIcon", 64, 64, icon.rgba()});
    CCanvas sheet(kWelcomeWidth + 64 + 10, kWelcomeHeight + 4 + 4 * 30);
    setColour(sheet.cr(), rgbHex(0xe8e4f0));
    cairo_paint(sheet.cr());
    paintCanvas(sheet.cr(), welcome, 0, 0);
    paintCanvas(sheet.cr(), icon, kWelcomeWidth + 10, 0);
    for (int i = 0; i < 4; ++i) {
        const sLabel &l = labels[i];
        CCanvas c(l.w, l.h);
        label(c.cr(), l.w, l.h, l.text, l.left);
        pictures.push_back({l.name, l.w, l.h, c.rgba()});
        paintCanvas(sheet.cr(), c, 4, kWelcomeHeight + 4 + i * 30);
    }
    writeSource(cppPath, pictures);
    if (!preview.empty())
        sheet.writePng(outPath(preview, "embedded.png"));
}
