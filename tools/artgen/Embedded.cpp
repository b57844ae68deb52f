// The pictures compiled into the executable: the start-up dialog's picture,
// the window icon and the dialog's four control labels, written as one C++
// source of pixel arrays.

#include "tools/artgen/Critters.h"
#include "tools/artgen/Sheets.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Where the dialog lays its controls over the picture, in the picture's own
// pixels: the check box with its label, "Quit", and "Help" ("Ok" lies right of
// the picture). The picture keeps a calm, flat ledge under each of them.
const sRect kWelcomeControls[3] = {{172, 121, 240, 145}, {172, 155, 240, 181}, {0, 155, 75, 181}};

void welcomePicture(cairo_t *cr)
{
    setVerticalGradient(cr, 0, 118, {0.3, 0.22, 0.6}, {0.55, 0.45, 0.85});
    cairo_paint(cr);
    CRandom rnd(3);
    for (int i = 0; i < 18; ++i)
        drawEmblem(cr, 1, rnd.uniform(0, 240), rnd.uniform(0, 76), rnd.uniform(4, 8), {1, 1, 1}, rnd.uniform(0.2, 0.5),
                   0, {0, 0, 0});
    drawCaption(cr, {10, 6, 230, 58}, "ZIMBREL", goldCaption(4.5, 2, 3));
    // The critters stand in a row on the ledge's edge, clear of the controls.
    const double ledge = 113;
    drawAnimal(cr, 0, 0, 26, ledge - 22, 1.2);
    drawBlob(cr, 3, 0, 72, ledge - 22, 1.25);
    drawAnimal(cr, 2, 0, 120, ledge - 23, 1.25);
    drawDrop(cr, 1, 1, 166, ledge - 21, 1.15);
    drawAnimal(cr, 4, 0, 212, ledge - 22, 1.15);
    // The ledge: one flat colour, its lit edge along the top.
    const sRGB ground = rgbHex(0x4f9a42), slot = rgbHex(0x3f7f35);
    cairo_rectangle(cr, 0, ledge, 240, 195 - ledge);
    setColour(cr, ground);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ledge, 240, 3);
    setColour(cr, rgbHex(0x8fd16f));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ledge + 3, 240, 1.5);
    setColour(cr, rgbHex(0x2a5a22));
    cairo_fill(cr);
    // A sunken slot made for each control, a little larger than it.
    for (const sRect &c : kWelcomeControls) {
        roundedRect(cr, c.x1 - 5, c.y1 - 5, c.w() + 10, c.h() + 10, 6);
        setColour(cr, slot);
        cairo_fill_preserve(cr);
        setColour(cr, rgbHex(0x2a5a22));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Between the slots, a sleepy blob and its food.
    drawBlob(cr, 0, 3, 112, 170, 1.35);
    drawFood(cr, 2, 150, 176, 0.8);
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
    CCanvas welcome(240, 195);
    welcomePicture(welcome.cr());
    pictures.push_back({"WelcomePicture", 240, 195, welcome.rgba()});
    CCanvas icon(64, 64);
    drawGameIcon(icon.cr());
    pictures.push_back({"WindowIcon", 64, 64, icon.rgba()});
    CCanvas sheet(240 + 64 + 10, 195 + 4 * 30);
    setColour(sheet.cr(), rgbHex(0xe8e4f0));
    cairo_paint(sheet.cr());
    paintCanvas(sheet.cr(), welcome, 0, 0);
    paintCanvas(sheet.cr(), icon, 250, 0);
    for (int i = 0; i < 4; ++i) {
        const sLabel &l = labels[i];
        CCanvas c(l.w, l.h);
        label(c.cr(), l.w, l.h, l.text, l.left);
        pictures.push_back({l.name, l.w, l.h, c.rgba()});
        paintCanvas(sheet.cr(), c, 4, 199 + i * 30);
    }
    writeSource(cppPath, pictures);
    if (!preview.empty())
        sheet.writePng(outPath(preview, "embedded.png"));
}
