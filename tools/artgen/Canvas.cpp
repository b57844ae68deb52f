/*
 * Draws pictures with cairo and writes them out as TGA, PNG or JPEG. A canvas keeps its pixels in
 * a cairo surface with the colours multiplied by alpha; the TGA and JPEG writers first turn them
 * into plain RGBA bytes, while PNG goes straight from the surface. Shape functions add to the
 * context's current path, and the fill functions paint that path and use it up. Lettering relies
 * on one font shared by the whole process, so initFont must have run before text is measured or
 * drawn. A picture, file or font that fails is reported by a runtime_error.
 */
#include "tools/artgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Takes 0xRRGGBB and ignores higher bits: 0xffc94a gives 255, 201 and 74, each divided by 255.
sRGB rgbHex(uint32_t hex) { return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0}; }

// A t of 0 gives a and 1 gives b. It is not clamped, so a t outside that range can leave 0 to 1.
sRGB mix(sRGB a, sRGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

sRGB lighter(sRGB c, double t) { return mix(c, {1, 1, 1}, t); }
sRGB darker(sRGB c, double t) { return mix(c, {0, 0, 0}, t); }

void setColour(cairo_t *cr, sRGB c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A xorshift generator: the same starting state repeats the same sequence. A state of 0 would stay
// 0 for good, because shifts and exclusive-ors of 0 give 0.
uint32_t CRandom::next()
{
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

// Picks one of a million even steps from lo, the last lying one step short of hi. With lo 10 and
// hi 20, a draw of 2500000 leaves 500000 and gives 15.
double CRandom::uniform(double lo, double hi) { return lo + (hi - lo) * (next() % 1000000) / 1000000.0; }

// The context is made from the surface, so the class must declare _surface before _cr: members are
// initialised in declaration order.
CCanvas::CCanvas(int width, int height)
    : _width(width), _height(height), _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface))
{
    // Cairo hands back a surface in an error state rather than null, so a failure shows only in
    // the status.
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a picture");
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_GOOD);
}

CCanvas::~CCanvas()
{
    // The context holds its own reference to the surface, which is why the canvas has to release
    // both.
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

namespace {

// Fully transparent pixels take the mean colour of their visible neighbours,
// a few rings deep; those still untouched stay black.
void bleed(std::vector<uint8_t> &px, int w, int h)
{
    // Marks the pixels whose colour may be passed on: at first those with any alpha, later also
    // those filled by an earlier pass.
    std::vector<uint8_t> known(size_t(w) * h);
    for (size_t i = 0; i < known.size(); ++i)
        known[i] = px[i * 4 + 3] != 0;
    for (int pass = 0; pass < 3; ++pass) {
        // New pixels are marked in a copy, so that they do not feed others in the same pass. Each
        // pass thus grows the colour by one pixel in every direction, whatever the scan order, and
        // three passes reach three pixels.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                if (known[i])
                    continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        size_t j = size_t(ny) * w + nx;
                        if (!known[j])
                            continue;
                        r += px[j * 4];
                        g += px[j * 4 + 1];
                        b += px[j * 4 + 2];
                        ++n;
                    }
                // The mean is rounded down, and alpha stays 0, so the pixel remains invisible. Its
                // colour matters once something filters or scales the picture, or drops the alpha.
                if (n) {
                    px[i * 4] = uint8_t(r / n);
                    px[i * 4 + 1] = uint8_t(g / n);
                    px[i * 4 + 2] = uint8_t(b / n);
                    next[i] = 1;
                }
            }
        known.swap(next);
    }
}

} // namespace

std::vector<uint8_t> CCanvas::rgba() const { return rgba({0, 0, _width, _height}); }

// Returns the rows top first and without padding, as R, G, B, A. The rectangle must lie inside the
// canvas, as nothing here checks it; its x2 and y2 are exclusive.
std::vector<uint8_t> CCanvas::rgba(const sRect &r) const
{
    // Cairo may still have drawing pending; the flush brings it into memory before the pixels are
    // read directly.
    cairo_surface_flush(_surface);
    const unsigned char *data = cairo_image_surface_get_data(_surface);
    int stride = cairo_image_surface_get_stride(_surface);
    std::vector<uint8_t> out(size_t(r.w()) * r.h() * 4);
    for (int y = 0; y < r.h(); ++y)
        for (int x = 0; x < r.w(); ++x) {
            // ARGB32 is one 32-bit number in the machine's byte order, so shifts find the channels
            // on any machine. Rows are found by the stride, which may exceed four bytes a pixel.
            uint32_t p = *reinterpret_cast<const uint32_t *>(data + size_t(y + r.y1) * stride + size_t(x + r.x1) * 4);
            unsigned a = p >> 24;
            unsigned cr = (p >> 16) & 255, cg = (p >> 8) & 255, cb = p & 255;
            uint8_t *o = &out[(size_t(y) * r.w() + x) * 4];
            if (a) {
                // Undoes the multiplication by alpha, rounding to nearest: a stored 64 at alpha
                // 128 gives (16320 + 64) / 128 = 128. The limit of 255 catches a channel stored
                // higher than its alpha.
                o[0] = uint8_t(std::min(255u, (cr * 255 + a / 2) / a));
                o[1] = uint8_t(std::min(255u, (cg * 255 + a / 2) / a));
                o[2] = uint8_t(std::min(255u, (cb * 255 + a / 2) / a));
            } else {
                o[0] = o[1] = o[2] = 0;
            }
            o[3] = uint8_t(a);
        }
    // The fill sees just the cut-out rectangle, so colours from beyond its edge do not come in.
    bleed(out, r.w(), r.h());
    return out;
}

// Without alpha the colours are written unblended, so a half transparent pixel appears at full
// strength and a clear one in its bled colour.
void CCanvas::writeTga(const std::string &path, bool withAlpha) const
{
    std::vector<uint8_t> px = rgba();
    int bpp = withAlpha ? 4 : 3;
    std::vector<uint8_t> file(18 + size_t(_width) * _height * bpp);
    file[2] = 2; // uncompressed true colour
    // Sizes are stored in two bytes, low byte first: 300 becomes 44 and 1. Each side must
    // therefore stay below 65536.
    file[12] = uint8_t(_width & 255);
    file[13] = uint8_t(_width >> 8);
    file[14] = uint8_t(_height & 255);
    file[15] = uint8_t(_height >> 8);
    file[16] = uint8_t(bpp * 8);
    file[17] = withAlpha ? 8 : 0; // alpha bits; origin at the bottom left
    uint8_t *o = file.data() + 18;
    // The bottom row goes first, to match the origin given in the header, and each pixel is stored
    // as blue, green, red.
    for (int y = _height - 1; y >= 0; --y)
        for (int x = 0; x < _width; ++x) {
            const uint8_t *p = &px[(size_t(y) * _width + x) * 4];
            *o++ = p[2];
            *o++ = p[1];
            *o++ = p[0];
            if (withAlpha)
                *o++ = p[3];
        }
    FILE *f = std::fopen(path.c_str(), "wb");
    // Closing is checked as well, because buffered bytes may fail to reach the disk only then.
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Cairo removes the multiplication by alpha itself. As rgba is not used, clear pixels do not get
// the bled colours.
void CCanvas::writePng(const std::string &path) const
{
    cairo_surface_flush(_surface);
    if (cairo_surface_write_to_png(_surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

void CCanvas::writeJpeg(const std::string &path, int quality) const
{
    std::vector<uint8_t> px = rgba();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be in place before the compressor is created, since creation may
    // already report through it. The standard one prints a fatal error and exits the process
    // instead of throwing.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(_width);
    cinfo.image_height = JDIMENSION(_height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and coding
    // options come afterwards, or the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Huffman tables are fitted to this picture, which makes a smaller file at the cost of an
    // extra pass.
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(_width) * 3);
    // jpeg_write_scanlines advances next_scanline, and that is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t *src = &px[size_t(cinfo.next_scanline) * _width * 4];
        for (int x = 0; x < _width; ++x) {
            // The notice is opaque; blend any stray transparency onto black.
            unsigned a = src[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + c] = uint8_t(src[x * 4 + c] * a / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes the remaining data to the file, so it has to come before the close.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Three rounds of a box average come close to a Gaussian blur and spread a pixel up to three times
// the radius each way. Averaging the stored, multiplied colours keeps clear pixels from tinting
// their neighbours, and equal treatment of the four channels keeps colour from exceeding alpha.
void CCanvas::blur(int radius)
{
    if (radius < 1)
        return;
    cairo_surface_flush(_surface);
    unsigned char *data = cairo_image_surface_get_data(_surface);
    int stride = cairo_image_surface_get_stride(_surface);
    // One buffer, long enough for the longer side, serves both directions.
    std::vector<int> line(size_t(std::max(_width, _height)) * 4);
    auto pass = [&](bool horizontal) {
        int len = horizontal ? _width : _height;
        int count = horizontal ? _height : _width;
        for (int k = 0; k < count; ++k) {
            // Finds pixel i along the current row or column k, so that the same loops serve both
            // directions.
            auto at = [&](int i) -> unsigned char * {
                return horizontal ? data + size_t(k) * stride + size_t(i) * 4
                                  : data + size_t(i) * stride + size_t(k) * 4;
            };
            // The line is copied first because results are written in place, and later windows
            // still need the old values.
            for (int i = 0; i < len; ++i)
                for (int c = 0; c < 4; ++c)
                    line[size_t(i) * 4 + c] = at(i)[c];
            for (int i = 0; i < len; ++i)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    // Places beyond the edge count as clear but stay in the divisor, so borders
                    // fade: at radius 2 the end pixel of a solid 255 line gets 3 * 255 / 5 = 153.
                    for (int j = i - radius; j <= i + radius; ++j)
                        if (j >= 0 && j < len)
                            sum += line[size_t(j) * 4 + c];
                    at(i)[c] = static_cast<unsigned char>(sum / (2 * radius + 1));
                }
        }
    };
    for (int n = 0; n < 3; ++n) {
        pass(true);
        pass(false);
    }
    // Tells cairo that the pixels changed behind its back, so that it drops anything it had
    // cached.
    cairo_surface_mark_dirty(_surface);
}

// x and y place the canvas's top left corner in the target's current coordinates; the save and
// restore give the caller its own source back.
void paintCanvas(cairo_t *cr, const CCanvas &c, double x, double y, double alpha)
{
    cairo_save(cr);
    cairo_set_source_surface(cr, c.surface(), x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void roundedRect(cairo_t *cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side, or the corners would overlap: a 40 by 10 box
    // with radius 8 gets 5 and round ends.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // Cairo joins each arc to the end of the last with a straight line, so the four corners, taken
    // clockwise from the top right, also make the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t *cr, double cx, double cy, double rOuter, double rInner, int points, double rotation)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // The quarter turn back puts the first outer point at the top. Five points make ten
        // corners 36 degrees apart, outer and inner in turn; rotation is in radians.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2) ? rInner : rOuter;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t *cr, double cx, double cy, double s)
{
    cairo_new_sub_path(cr);
    // Starts at the lower tip and runs up the left side to the notch, then down the mirrored right
    // side. With s at 100 the tip is 42 below the centre and the notch 26 above.
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.62 * s, cy - 0.02 * s, cx - 0.42 * s, cy - 0.58 * s, cx, cy - 0.26 * s);
    cairo_curve_to(cr, cx + 0.42 * s, cy - 0.58 * s, cx + 0.62 * s, cy - 0.02 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t *cr, double cx, double cy, double rx, double ry)
{
    // Scaling by zero would put the context into an error state and stop all later drawing on it,
    // so an empty ellipse adds nothing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore but the scaling does not, so a later stroke has the same width
    // all round.
    cairo_restore(cr);
}

// The line is centred on the path and drawn last, so its inner half covers the edge of the fill.
void fillStroke(cairo_t *cr, sRGB fill, sRGB line, double lw)
{
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// Above y0 and below y1 the end colours simply continue, as cairo pads gradients by default.
void setVerticalGradient(cairo_t *cr, double y0, double y1, sRGB top, sRGB bottom)
{
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g); // the context holds the pattern while it is the source
}

// The colour runs from light on the first circle through base at the fraction middle to dark on
// the second.
void setRadialShading(cairo_t *cr, double x0, double y0, double r0, double x1, double y1, double r1, sRGB light,
                      double middle, sRGB base, sRGB dark)
{
    cairo_pattern_t *g = cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, middle, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g); // the context holds the pattern while it is the source
}

void glossyFill(cairo_t *cr, sRGB base, double top, double bottom, double outlineWidth, sRGB outline)
{
    double x1, y1, x2, y2;
    // The gradient spans the path's own height, so the shape needs no separate measurements. The
    // base colour sits at 45 percent of it.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y1, 0, y2);
    sRGB t = lighter(base, top), b = darker(base, bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, t.r, t.g, t.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (outlineWidth > 0) {
        setColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // The fill kept the path for an outline; with none to draw it is dropped, so the path is
        // used up either way.
        cairo_new_path(cr);
    }
}

void drawPlaque(cairo_t *cr, double x, double y, double w, double h, double r, sRGB base, sRGB outline,
                double outlineWidth)
{
    cairo_save(cr);
    // The path is inset by half the outline, since a stroke spreads to both sides: at x 10 with an
    // outline of 4 it runs at 12 and the stroke covers 10 to 14.
    roundedRect(cr, x + outlineWidth / 2, y + outlineWidth / 2, w - outlineWidth, h - outlineWidth, r);
    glossyFill(cr, base, 0.35, 0.25, outlineWidth, outline);
    // Lit inner rim along the top.
    roundedRect(cr, x + outlineWidth + 1.5, y + outlineWidth + 1.5, w - 2 * outlineWidth - 3, h * 0.45, r * 0.8);
    // White fades from 35 percent to nothing at half the height, just below the end of the rim
    // shape, so its lower edge hardly shows.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void drawBurst(cairo_t *cr, double cx, double cy, double rx, double ry, int points, sRGB base, sRGB outline)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    starPath(cr, 0, 0, 1, 0.78, points, 0);
    // The unit star is stretched to rx and ry, but the scaling is undone before the outline, which
    // would otherwise be thicker along the longer axis.
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glossyFill(cr, base, 0.4, 0.3, 2.0, outline);
}

void drawPointer(cairo_t *cr, double tipX, double tipY, double scale)
{
    cairo_save(cr);
    cairo_translate(cr, tipX, tipY);
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The tip is at the origin, so it lands exactly on the given point. Any path the caller had is
    // cleared.
    auto arrow = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 24);
        cairo_line_to(cr, 6, 18.5);
        cairo_line_to(cr, 10.5, 27.5);
        cairo_line_to(cr, 15, 25.5);
        cairo_line_to(cr, 10.5, 16.5);
        cairo_line_to(cr, 18, 16.5);
        cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_translate(cr, 2, 2.5);
    arrow();
    setColour(cr, {0, 0, 0}, 0.35);
    // The shadow's stroke and fill overlap by 1.5 units inside the edge, where the two layers of
    // 35 percent add up to about 58.
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    arrow();
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 12, 26);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.86, 0.35);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, rgbHex(0x231a3a));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {

// Set once by initFont and kept open from then on: the cairo font face draws from gFace without
// owning it.
FT_Library gFreeType = nullptr;
FT_Face gFace = nullptr;
cairo_font_face_t *gFontFace = nullptr;

} // namespace

// Leaves face, size and options set on the context; callers that must keep the earlier font wrap
// this in a save and restore.
void useFont(cairo_t *cr, double size)
{
    if (!gFontFace)
        throw std::runtime_error("the display font is not loaded");
    cairo_set_font_face(cr, gFontFace);
    cairo_set_font_size(cr, size);
    // Fixed rendering options: the same outlines whatever the desktop says.
    cairo_font_options_t *opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, text grows in proportion to its size, which captionSize relies on when it
    // measures at one size and scales.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(opt, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

// Glyph 0 stands for a missing character. Before the font is loaded the answer is false for every
// code.
bool fontHasCharacter(uint32_t code) { return gFace && FT_Get_Char_Index(gFace, code) != 0; }

void initFont(const std::string &path)
{
    // The first font loaded stays: later calls return at once, even with another path.
    if (gFontFace)
        return;
    if (FT_Init_FreeType(&gFreeType) != 0 || FT_New_Face(gFreeType, path.c_str(), 0, &gFace) != 0)
        throw std::runtime_error("cannot load the display font " + path);
    gFontFace = cairo_ft_font_face_create_for_ft_face(gFace, 0);
}

sCaptionStyle goldCaption(double outlineWidth, double embolden, double shadow)
{
    sCaptionStyle st;
    st.top = rgbHex(0xfffbe8);
    st.bottom = rgbHex(0xffc94a);
    st.outline = rgbHex(0x2a1640);
    st.outlineWidth = outlineWidth;
    st.embolden = embolden;
    st.shadow = shadow;
    return st;
}

namespace {

std::vector<std::string> splitLines(const std::string &text)
{
    // There is at least one line, even for empty text, and a newline at the end adds an empty line
    // that takes up a row of its own.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

} // namespace

// Measures the text at size 100 and scales it to fit: ink 400 by 80 in a space of 200 by 60 allows
// 0.5 and 0.75, so the size is 50. The context is left with the font at 100.
double captionSize(cairo_t *cr, const sRect &box, const std::string &text, const sCaptionStyle &st)
{
    useFont(cr, 100);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Half of the widest stroke falls outside the letters on each side. The shadow is taken off
    // once, as it reaches only right and down.
    double margin = st.padding + (st.outlineWidth + st.embolden) / 2;
    double availW = box.w() - 2 * margin - st.shadow;
    double availH = box.h() - 2 * margin - st.shadow;
    double size = 100 * std::min(availW / ext.width, availH / ext.height);
    // A maxSize of 0 or less means no limit.
    return st.maxSize > 0 ? std::min(size, st.maxSize) : size;
}

// x and y are the start of the baseline; inkTop and inkBottom bound the colour gradient. Layers go
// from back to front: shadow, outline, emboldened face, shine.
void drawLettering(cairo_t *cr, const std::string &text, double x, double y, double inkTop, double inkBottom,
                   const sCaptionStyle &st)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (st.shadow > 0) {
        cairo_move_to(cr, x + st.shadow, y + st.shadow);
        cairo_text_path(cr, text.c_str());
        setColour(cr, darker(st.outline, 0.3), 0.55);
        cairo_set_line_width(cr, st.outlineWidth + st.embolden);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (st.outlineWidth > 0) {
        setColour(cr, st.outline);
        // The bold face later covers the inner part of this stroke. An outline of 6 with embolden
        // 2 reaches 4 beyond the letter, the bold face 1, and 3 remain visible.
        cairo_set_line_width(cr, st.outlineWidth + st.embolden);
        cairo_stroke_preserve(cr);
    }
    setVerticalGradient(cr, inkTop, inkBottom, st.top, st.bottom);
    if (st.embolden > 0) {
        cairo_set_line_width(cr, st.embolden);
        cairo_stroke_preserve(cr);
    }
    cairo_fill_preserve(cr);
    if (st.shine > 0) {
        // The clip to the letters stays on the context, so the caller must save before and restore
        // after, as drawCaption does.
        cairo_clip(cr);
        cairo_pattern_t *s = cairo_pattern_create_linear(0, inkTop, 0, inkBottom);
        cairo_pattern_add_color_stop_rgba(s, 0, 1, 1, 1, st.shine);
        // The shine weakens slowly to 60 percent and then drops to nothing within 2 percent of the
        // height, which gives a sharp edge across the middle.
        cairo_pattern_add_color_stop_rgba(s, 0.48, 1, 1, 1, st.shine * 0.6);
        cairo_pattern_add_color_stop_rgba(s, 0.5, 1, 1, 1, 0);
        cairo_set_source(cr, s);
        cairo_paint(cr);
        cairo_pattern_destroy(s);
    }
    cairo_new_path(cr);
}

void drawCaption(cairo_t *cr, const sRect &box, const std::string &text, const sCaptionStyle &st)
{
    std::vector<std::string> lines = splitLines(text);
    if (lines.size() > 1) {
        int n = int(lines.size());
        double size = 1e9;
        for (int i = 0; i < n; ++i) {
            // Multiplying before dividing lets the rows meet without gaps: a height of 100 in
            // three rows is cut at 33 and 66.
            sRect row{box.x1, box.y1 + box.h() * i / n, box.x2, box.y1 + box.h() * (i + 1) / n};
            size = std::min(size, captionSize(cr, row, lines[size_t(i)], st));
        }
        sCaptionStyle one = st;
        // The smallest size that fits becomes the limit for every row, so all lines match. The
        // rows hold no newline, so the recursion goes one level deep.
        one.maxSize = size;
        for (int i = 0; i < n; ++i) {
            sRect row{box.x1, box.y1 + box.h() * i / n, box.x2, box.y1 + box.h() * (i + 1) / n};
            drawCaption(cr, row, lines[size_t(i)], one);
        }
        return;
    }
    cairo_save(cr);
    double size = captionSize(cr, box, text, st);
    double margin = st.padding + (st.outlineWidth + st.embolden) / 2;
    double availW = box.w() - 2 * margin - st.shadow;
    double availH = box.h() - 2 * margin - st.shadow;
    useFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the visible ink rather than the advance, so the bearings, the offsets from the
    // origin to the ink, are subtracted. y_bearing is usually negative, which moves the baseline
    // down.
    double x = box.x1 + margin + (availW - ext.width) / 2 - ext.x_bearing;
    double y = box.y1 + margin + (availH - ext.height) / 2 - ext.y_bearing;
    double inkTop = y + ext.y_bearing, inkBottom = inkTop + ext.height;

    cairo_rectangle(cr, box.x1, box.y1, box.w(), box.h());
    cairo_clip(cr);
    drawLettering(cr, text, x, y, inkTop, inkBottom, st);
    cairo_restore(cr);
}

// Returns the advance, not the ink width, so trailing spaces count.
double textWidth(cairo_t *cr, double size, const std::string &text)
{
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

double drawTextLeft(cairo_t *cr, double x, double baseline, double size, const std::string &text, sRGB fill,
                    double alpha)
{
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, x, baseline);
    setColour(cr, fill, alpha);
    cairo_show_text(cr, text.c_str());
    // Showing text leaves a current point behind, and a restore does not undo the path, so it is
    // cleared here.
    cairo_new_path(cr);
    cairo_restore(cr);
    // The next piece of text can start at x plus this value.
    return ext.x_advance;
}

void drawText(cairo_t *cr, double cx, double baseline, double size, const std::string &text, sRGB fill, double alpha)
{
    // Centres by the advance: a text 80 wide around 200 starts at 160.
    drawTextLeft(cr, cx - textWidth(cr, size, text) / 2, baseline, size, text, fill, alpha);
}

std::string outPath(const std::string &dir, const std::string &name)
{
    std::filesystem::path p = std::filesystem::path(dir) / name;
    // The name may contain folders, which are made as needed; existing ones are no error, and a
    // failure throws a filesystem_error.
    std::filesystem::create_directories(p.parent_path());
    return p.string();
}
