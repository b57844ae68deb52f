// The text sheet: every character the front end writes at run time (key
// names, dates, scores, messages) in two sizes, lettered like the menu's
// captions, and the table of where each one lies.

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSheetWidth = 1024;
constexpr int kSheetHeight = 512;
// Transparent pixels kept between neighbours, so that a swollen (filtered)
// character never samples the next one.
constexpr int kGap = 2;

struct sTextSize {
    const char *name;
    double capHeight; // of the capitals' ink, outline left out
    sCaptionStyle style;
};

// Body text and captions; the captions' lettering is the menu buttons'.
std::vector<sTextSize> textSizes()
{
    sCaptionStyle small = goldCaption(2.2, 0.4, 1.2);
    small.padding = 0;
    sCaptionStyle large = goldCaption(3.4, 1.0, 2);
    large.padding = 0;
    return {{"Small", 10, small}, {"Large", 16.5, large}};
}

// Printable ASCII and Latin-1, the rest of the Latin letters of Europe, and
// the dashes, quotes, bullet, ellipsis and arrows that key names and messages
// use; those the font lacks are left out.
std::vector<uint32_t> characters()
{
    std::vector<uint32_t> codes;
    auto range = [&](uint32_t from, uint32_t to) {
        for (uint32_t c = from; c <= to; ++c)
            if (fontHasCharacter(c) || c == 0x20 || c == 0xA0)
                codes.push_back(c);
    };
    range(0x20, 0x7E);
    range(0xA0, 0xFF);
    range(0x100, 0x17F);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u})
        range(c, c);
    range(0x2190, 0x2193);
    return codes;
}

std::string utf8(uint32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

struct sPlacedGlyph {
    uint32_t code;
    sRect rect; // empty for a space
    int left, advance;
    double penX, baseline; // where the pen stands on the sheet
};

struct sPlacedSize {
    sTextSize size;
    double fontSize;
    int cell;      // height of every rectangle
    int capTop;    // from a rectangle's top to the capitals' outline
    int capLine;   // the capitals' height with their outline and shadow
    double capInk; // from the baseline, negative: the top of the gradient
    std::vector<sPlacedGlyph> glyphs;
};

// Lays out both sizes on the sheet, row by row, the small text first. A
// rectangle reaches from the highest accent to the lowest descender of its size.
std::vector<sPlacedSize> layout(cairo_t *cr)
{
    std::vector<sPlacedSize> placed;
    int y = 0;
    const std::vector<uint32_t> codes = characters();
    for (const sTextSize &size : textSizes()) {
        const sCaptionStyle &st = size.style;
        useFont(cr, 100);
        cairo_text_extents_t cap;
        cairo_text_extents(cr, "H", &cap);
        const double fontSize = 100 * size.capHeight / cap.height;
        useFont(cr, fontSize);
        cairo_text_extents(cr, "H", &cap);
        std::vector<cairo_text_extents_t> extents;
        double inkTop = 0, inkBottom = 0;
        for (uint32_t code : codes) {
            cairo_text_extents_t ext;
            cairo_text_extents(cr, utf8(code).c_str(), &ext);
            extents.push_back(ext);
            if (ext.width > 0) {
                inkTop = std::min(inkTop, ext.y_bearing);
                inkBottom = std::max(inkBottom, ext.y_bearing + ext.height);
            }
        }
        const double margin = (st.outlineWidth + st.embolden) / 2 + 1;
        const int above = int(std::ceil(-inkTop + margin));
        const int below = int(std::ceil(inkBottom + margin + st.shadow));
        const int capTop = int(std::floor(above + cap.y_bearing - margin));
        const int capLine = int(std::ceil(above + cap.y_bearing + cap.height + margin + st.shadow)) - capTop;
        sPlacedSize ps{size, fontSize, above + below, capTop, capLine, cap.y_bearing, {}};
        int x = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            const cairo_text_extents_t &ext = extents[i];
            sPlacedGlyph g{codes[i], {0, 0, 0, 0}, 0, int(std::lround(ext.x_advance)), 0, 0};
            if (ext.width > 0) {
                const int left = int(std::floor(ext.x_bearing - margin));
                const int right = int(std::ceil(ext.x_bearing + ext.width + margin + st.shadow));
                if (x + right - left > kSheetWidth) {
                    x = 0;
                    y += ps.cell + kGap;
                }
                g.rect = {x, y, x + right - left, y + ps.cell};
                g.left = left;
                g.penX = x - left;
                g.baseline = y + above;
                x += right - left + kGap;
            }
            ps.glyphs.push_back(g);
        }
        y += ps.cell + kGap;
        placed.push_back(ps);
    }
    if (y > kSheetHeight)
        throw std::runtime_error("the text sheet is too small for its characters");
    return placed;
}

// One character as the menu letters its captions: drop shadow, dark outline,
// cream to gold from the capitals' top to the baseline, a gloss on the upper half.
void drawGlyph(cairo_t *cr, const sPlacedSize &ps, const sPlacedGlyph &g)
{
    const std::string text = utf8(g.code);
    cairo_save(cr);
    cairo_rectangle(cr, g.rect.x1, g.rect.y1, g.rect.w(), g.rect.h());
    cairo_clip(cr);
    useFont(cr, ps.fontSize);
    drawLettering(cr, text, g.penX, g.baseline, g.baseline + ps.capInk, g.baseline, ps.size.style);
    cairo_restore(cr);
}

} // namespace

void makeTextSheet(const sOutput &out)
{
    CCanvas sheet(kSheetWidth, kSheetHeight);
    for (const sPlacedSize &ps : layout(sheet.cr()))
        for (const sPlacedGlyph &g : ps.glyphs)
            if (g.rect.w() > 0)
                drawGlyph(sheet.cr(), ps, g);
    sheet.writeTga(outPath(out.data, "gfx/text.tga"), true);
    if (!out.preview.empty())
        sheet.writePng(outPath(out.preview, "text.png"));
}

void writeTextGlyphs(const std::string &cppPath)
{
    CCanvas scratch(1, 1);
    const std::vector<sPlacedSize> placed = layout(scratch.cr());
    FILE *f = std::fopen(cppPath.c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + cppPath);
    std::fprintf(f, "// Drawn by the art generator (tools/artgen) with gfx/text.tga; not to be edited.\n"
                    "#include \"frontend/textglyphs.h\"\n\nnamespace {\n\n");
    for (const sPlacedSize &ps : placed) {
        std::fprintf(f, "const sGlyph k%s[] = {\n", ps.size.name);
        for (const sPlacedGlyph &g : ps.glyphs)
            std::fprintf(f, "    {0x%04X, %d, %d, %d, %d, %d, %d},\n", g.code, g.rect.x1, g.rect.y1, g.rect.x2,
                         g.rect.y2, g.left, g.advance);
        std::fprintf(f, "};\n\n");
    }
    std::fprintf(f, "} // namespace\n\nconst sGlyphSet gTextGlyphs[2] = {\n");
    for (const sPlacedSize &ps : placed)
        std::fprintf(f, "    {k%s, %d, %d, %d},\n", ps.size.name, int(ps.glyphs.size()), ps.capLine, ps.capTop);
    std::fprintf(f, "};\n");
    if (std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + cppPath);
}
