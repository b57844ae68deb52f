#ifndef ZIMBREL_TOOLS_ARTGEN_CANVAS_H
#define ZIMBREL_TOOLS_ARTGEN_CANVAS_H

// Drawing helpers shared by every sheet of the art generator: colours, a
// picture to draw into, common shapes, the display font and the writers for
// the game's picture formats.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct sRGB {
    double r, g, b;
};

sRGB rgbHex(uint32_t hex);
sRGB mix(sRGB a, sRGB b, double t);
sRGB lighter(sRGB c, double t);
sRGB darker(sRGB c, double t);
void setColour(cairo_t *cr, sRGB c, double alpha = 1.0);

// A source rectangle in a sheet, x2 and y2 exclusive, as the game names them.
struct sRect {
    int x1, y1, x2, y2;
    int w() const { return x2 - x1; }
    int h() const { return y2 - y1; }
    double cx() const { return (x1 + x2) * 0.5; }
    double cy() const { return (y1 + y2) * 0.5; }
};

// Small deterministic generator, so that scattered decorations land on the
// same pixels on every run.
class CRandom {
public:
    explicit CRandom(uint32_t seed) : _state(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double uniform(double lo, double hi);

private:
    uint32_t _state;
};

// One picture: a Cairo ARGB surface with its context.
class CCanvas {
public:
    CCanvas(int width, int height);
    ~CCanvas();
    CCanvas(const CCanvas &) = delete;
    CCanvas &operator=(const CCanvas &) = delete;

    cairo_t *cr() const { return _cr; }
    cairo_surface_t *surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }

    // Straight (not premultiplied) RGBA bytes, rows top first. Fully
    // transparent pixels take the colour of a nearby visible one, so that
    // filtered sampling at a shape's rim does not pull in black.
    std::vector<uint8_t> rgba() const;
    // The same for one rectangle of the picture.
    std::vector<uint8_t> rgba(const sRect &r) const;

    // Uncompressed true-colour Targa, rows bottom first; 32 bits keep the
    // alpha, 24 bits drop it.
    void writeTga(const std::string &path, bool withAlpha) const;
    void writePng(const std::string &path) const;
    void writeJpeg(const std::string &path, int quality) const;

    // Blurs the whole picture (colour and alpha) with three box passes.
    void blur(int radius);

private:
    int _width, _height;
    cairo_surface_t *_surface;
    cairo_t *_cr;
};

// Draws the whole of one canvas onto a context at (x, y).
void paintCanvas(cairo_t *cr, const CCanvas &c, double x, double y, double alpha = 1.0);

// Paths.
void roundedRect(cairo_t *cr, double x, double y, double w, double h, double r);
void starPath(cairo_t *cr, double cx, double cy, double rOuter, double rInner, int points, double rotation);
void heartPath(cairo_t *cr, double cx, double cy, double size);
void ellipsePath(cairo_t *cr, double cx, double cy, double rx, double ry);

// Fills the current path and strokes its outline; the path is consumed.
void fillStroke(cairo_t *cr, sRGB fill, sRGB line, double lw);

// Sets a vertical gradient as the source: `top` at y0, `bottom` at y1.
void setVerticalGradient(cairo_t *cr, double y0, double y1, sRGB top, sRGB bottom);

// Sets a round shading as the source: light at the circle (x0, y0, r0), base
// at `middle` of the way out, dark at the circle (x1, y1, r1).
void setRadialShading(cairo_t *cr, double x0, double y0, double r0, double x1, double y1, double r1, sRGB light,
                      double middle, sRGB base, sRGB dark);

// Fills the current path with a glossy vertical gradient (light top, base,
// dark bottom) and strokes it with a dark outline; the path is consumed.
void glossyFill(cairo_t *cr, sRGB base, double top, double bottom, double outlineWidth, sRGB outline);

// A raised, rounded plaque: glossy fill, dark outline, lit top edge.
void drawPlaque(cairo_t *cr, double x, double y, double w, double h, double r, sRGB base, sRGB outline,
                double outlineWidth = 2.0);
// A many-pointed burst behind a shout.
void drawBurst(cairo_t *cr, double cx, double cy, double rx, double ry, int points, sRGB base, sRGB outline);

// The game's mouse pointer, an arrow whose tip is at (tipX, tipY).
void drawPointer(cairo_t *cr, double tipX, double tipY, double scale);

// The display font, loaded once from its file.
void initFont(const std::string &path);
// Makes the display font current at a size, with fixed rendering options.
void useFont(cairo_t *cr, double size);
// Whether the display font draws a character (a Unicode code point).
bool fontHasCharacter(uint32_t code);

struct sCaptionStyle {
    sRGB top = {1, 1, 1};    // fill at the top of the letters
    sRGB bottom = {1, 1, 1}; // fill at the bottom
    sRGB outline = {0.1, 0.1, 0.2};
    double outlineWidth = 3.0; // full stroke width, in pixels
    double shadow = 2.0;       // drop shadow offset, 0 for none
    double shine = 0.35;       // strength of the white gloss on the upper half
    double embolden = 0;       // extra stroke of the fill, to fatten thin letters
    double padding = 1.0;      // kept clear inside the box on every side
    double maxSize = 0;        // font size limit, 0 for none
};

// The game's title lettering: cream to gold with a deep purple outline.
sCaptionStyle goldCaption(double outlineWidth, double embolden, double shadow);

// The font size at which drawCaption draws one line of text in this box.
double captionSize(cairo_t *cr, const sRect &box, const std::string &text, const sCaptionStyle &style);
// Letters text with its pen at (x, y) in the current font: drop shadow, outline,
// fill from `top` at inkTop to `bottom` at inkBottom, gloss on the upper half.
// Leaves the clip narrowed to the letters: call between cairo_save and cairo_restore.
void drawLettering(cairo_t *cr, const std::string &text, double x, double y, double inkTop, double inkBottom,
                   const sCaptionStyle &st);
// Draws text centred in a box, as large as fits; lines split at '\n' share
// the box's height and one size.
void drawCaption(cairo_t *cr, const sRect &box, const std::string &text, const sCaptionStyle &style);
// Draws text with its baseline centre at (cx, baseline), at a fixed size.
void drawText(cairo_t *cr, double cx, double baseline, double size, const std::string &text, sRGB fill,
              double alpha = 1.0);
// Draws text left-aligned at (x, baseline) in a fixed size; returns the width.
double drawTextLeft(cairo_t *cr, double x, double baseline, double size, const std::string &text, sRGB fill,
                    double alpha = 1.0);
double textWidth(cairo_t *cr, double size, const std::string &text);

// The folder-joined path of a file, making the folder if needed.
std::string outPath(const std::string &dir, const std::string &name);

#endif
