// Drawing on the processor: every quad is composited with pixman into one
// frame of the game's size (32-bit, no alpha channel, so destination alpha
// reads as 1 as on OpenGL), which is copied into the window's surface, scaled
// in full screen, and shown.
//
// Pictures are kept premultiplied, as pixman composites them; opaque pictures
// (no alpha kept, or every texel opaque) as plain colour. A quad is the image
// of its source rectangle under one affine map: an axis-aligned quad
// composites its pixel box through that map, a turned one through a mask of
// the pixels whose centres it covers (as OpenGL rasterises it).
//
// Most of a frame is the frame before: the menu stands still but for a few
// twinkles, a match moves a pair and a few critters. So a frame's draws are
// kept as they come and composited when the frame ends: compared with the
// last frame's, only the boxes of the draws that differ are composited again
// (every draw clipped to them), copied into the window's surface and presented;
// a frame that changed nothing is not presented at all. A frame is compared
// from its last draw that covers the whole frame opaquely (a clear, a
// full-screen picture), before which nothing shows; a frame without one
// builds on the pixels before it and is drawn whole.
#include "kit/KBackEnd.h"

#include "kit/KGraphic.h"

#include <SDL.h>
#include <pixman.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr uint16_t kOneMinusSourceAlpha = 0x0303;
constexpr uint16_t kDestAlpha = 0x0304;
constexpr double kPi = 3.14159265358979323846;
// Far below a pixel, far above pixman's fixed-point step.
constexpr double kEdgeShift = 1.0 / 512;

struct sImageDeleter {
    void operator()(pixman_image_t *image) const { pixman_image_unref(image); }
};
using tImage = std::unique_ptr<pixman_image_t, sImageDeleter>;

tImage solid(double red, double green, double blue, double alpha) {
    auto channel = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); };
    const pixman_color_t colour{channel(red), channel(green), channel(blue), channel(alpha)};
    return tImage(pixman_image_create_solid_fill(&colour));
}

uint8_t unorm8(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct sPicture {
    tImage image; // premultiplied, or plain colour when opaque
    // A translucent picture's colours without their alpha, for opaque blits:
    // made from its file when the first opaque blit comes (most never get
    // one), kept from the start when it has no file.
    tImage straight;
    bool straightLost = false; // its file no longer gives them: the premultiplied colours show
    bool opaque = false;
    bool linear = false;
    uint64_t serial = 0; // never shared by two pictures, so that a draw names its picture for good
};

// What a blit asks of the frame, in pixman's terms: where the source is
// sampled, which pixels it covers, how it combines.
struct sPass {
    pixman_image_t *source;
    int x0, y0, x1, y1;    // the covered pixel box
    pixman_image_t *shape; // the pixels a turned quad covers (a1), null when it is the whole box
};

// One draw of a frame, all that decides its pixels, compared byte for byte
// with the last frame's draws (zeroed first, so that padding compares too).
struct sDraw {
    sDraw() { std::memset(static_cast<void *>(this), 0, sizeof *this); }
    uint64_t picture;       // its serial; 0 for a clear
    uint32_t clearColour;   // a clear's colour
    int32_t x0, y0, x1, y1; // the pixel box it may change
    int32_t offsetX, offsetY;
    int32_t transformed, shaped, linear, opaqueBlit, destFactor;
    double transform[6];             // screen to picture: a b tx / c d ty
    double cornersX[4], cornersY[4]; // a turned quad's corners, a hair to the left and below
    float colour[4];
};
static_assert(std::is_trivially_copyable_v<sDraw>);

bool sameDraw(const sDraw &a, const sDraw &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool tinted(const sDraw &d) { return d.colour[0] < 1 || d.colour[1] < 1 || d.colour[2] < 1; }

bool coversAll(const sDraw &d, int width, int height) {
    const bool wholeBox = d.x0 == 0 && d.y0 == 0 && d.x1 == width && d.y1 == height;
    return wholeBox && (d.picture == 0 || (d.opaqueBlit && !d.shaped && !tinted(d)));
}

// The pixels a frame changed: the boxes of its changed draws when they are
// few, otherwise gathered in tiles, so that hundreds of small changes (the
// water's strips, sparks) make a region of a few rectangles that is quick to
// build and to clip every draw to.
class CDamage {
public:
    CDamage() { pixman_region32_init(&r); }
    ~CDamage() { pixman_region32_fini(&r); }
    CDamage(const CDamage &) = delete;
    CDamage &operator=(const CDamage &) = delete;

    void start(int width, int height) {
        _width = width;
        _height = height;
        _columns = (width + kTile - 1) / kTile;
        _tiles.assign(size_t(_columns) * size_t((height + kTile - 1) / kTile), 0);
        _marked = 0;
        _count = 0;
        _boxes.clear();
        pixman_region32_clear(&r);
    }
    void mark(const sDraw &d) {
        if (_boxes.size() < kExactBoxes) _boxes.push_back({d.x0, d.y0, d.x1, d.y1});
        ++_count;
        for (int y = d.y0 / kTile; y <= (d.y1 - 1) / kTile; ++y) {
            for (int x = d.x0 / kTile; x <= (d.x1 - 1) / kTile; ++x) {
                uint8_t &tile = _tiles[size_t(y) * size_t(_columns) + size_t(x)];
                _marked += !tile;
                tile = 1;
            }
        }
    }
    // True when so much changed that drawing everything whole is cheaper.
    bool mostly() const { return _marked * 2 > _tiles.size(); }
    void whole() {
        const pixman_box32_t all{0, 0, _width, _height};
        pixman_region32_reset(&r, &all);
    }
    // A few changes make their own boxes' region; many, the marked tiles: each row's runs.
    void finish() {
        if (_count <= kExactBoxes) {
            for (const pixman_box32_t &b : _boxes)
                pixman_region32_union_rect(&r, &r, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
            return;
        }
        std::vector<pixman_box32_t> boxes;
        for (size_t row = 0; row * size_t(_columns) < _tiles.size(); ++row) {
            const uint8_t *tiles = &_tiles[row * size_t(_columns)];
            for (int x = 0; x < _columns;) {
                if (!tiles[x]) {
                    ++x;
                    continue;
                }
                const int first = x;
                while (x < _columns && tiles[x]) ++x;
                boxes.push_back({first * kTile, int(row) * kTile, std::min(x * kTile, _width),
                                 std::min(int(row + 1) * kTile, _height)});
            }
        }
        pixman_region32_fini(&r);
        pixman_region32_init_rects(&r, boxes.data(), int(boxes.size()));
    }
    bool empty() { return !pixman_region32_not_empty(&r); }
    bool touches(const sDraw &d) {
        const pixman_box32_t box{d.x0, d.y0, d.x1, d.y1};
        return pixman_region32_contains_rectangle(&r, &box) != PIXMAN_REGION_OUT;
    }
    double share() {
        int count = 0;
        const pixman_box32_t *boxes = pixman_region32_rectangles(&r, &count);
        double area = 0;
        for (int i = 0; i < count; ++i) area += double(boxes[i].x2 - boxes[i].x1) * (boxes[i].y2 - boxes[i].y1);
        return area / (double(_width) * _height);
    }

    pixman_region32_t r;

private:
    static constexpr int kTile = 16;
    static constexpr size_t kExactBoxes = 24;
    std::vector<pixman_box32_t> _boxes; // the first changes, exactly
    size_t _count = 0;
    int _width = 0, _height = 0, _columns = 0;
    std::vector<uint8_t> _tiles;
    size_t _marked = 0;
};

// Fewer strips than this are composited one by one.
constexpr size_t kFewestStrips = 16;
// The rows a layer of strips keeps above them.
constexpr int kLayerHeadroom = 24;

// More rectangles than this are copied into the window's surface as their bounding box.
constexpr int kMostRects = 32;

class KBackEndPixman final : public KBackEnd {
public:
    bool attach(void *window, int width, int height, sCaps &caps) override {
        _window = static_cast<SDL_Window *>(window);
        _width = width;
        _height = height;
        makeFrame();
        redrawAll();
        // Pictures are kept at their own size, as rectangle textures are.
        caps.rectangleTextures = true;
        return _frame != nullptr;
    }

    void detach() override {
        _window = nullptr;
        _shown = nullptr;
    }

    // Composites the frame's draws, then copies what changed into the
    // window's surface: at the window scale in a window, as large as fits
    // with black bars in full screen, sharp at whole multiples and smoothed
    // otherwise.
    void finishFrame() override {
        composeFrame();
        releaseFreedMemory();
        _presentWhole = false;
        _presented.clear();
        _surface = _window ? SDL_GetWindowSurface(_window) : nullptr;
        if (!_surface || !_frame) return;
        const sView view = windowView(_window, _surface->w, _surface->h, _width, _height);
        // A new surface (a new size, full screen) holds nothing yet.
        const bool whole = _showAll || _surface != _shown || _surface->w != _shownWidth || _surface->h != _shownHeight;
        if (!whole && _damage.empty()) return;
        if (SDL_MUSTLOCK(_surface) && SDL_LockSurface(_surface) != 0) return;
        const pixman_format_code_t format = pixmanFormat(_surface->format->format);
        if (format != pixman_format_code_t(0)) {
            tImage target(pixman_image_create_bits(format, _surface->w, _surface->h,
                                                   static_cast<uint32_t *>(_surface->pixels), _surface->pitch));
            copyFrame(target.get(), view, whole);
        } else {
            // A desktop of another pixel layout: SDL converts.
            SDL_Surface *frame =
                SDL_CreateRGBSurfaceWithFormatFrom(pixman_image_get_data(_frame.get()), _width, _height, 32,
                                                   pixman_image_get_stride(_frame.get()), SDL_PIXELFORMAT_RGB888);
            if (frame) {
                SDL_FillRect(_surface, nullptr, SDL_MapRGB(_surface->format, 0, 0, 0));
                SDL_Rect place{view.x, view.y, view.w, view.h};
                SDL_BlitScaled(frame, nullptr, _surface, &place);
                SDL_FreeSurface(frame);
            }
            _presentWhole = true;
        }
        if (SDL_MUSTLOCK(_surface)) SDL_UnlockSurface(_surface);
        _shown = _surface;
        _shownWidth = _surface->w;
        _shownHeight = _surface->h;
        _showAll = false;
    }

    // Only the window's rectangles the frame changed are presented, and none
    // when it changed nothing: each presentation is a copy to the desktop and
    // a round trip to it.
    void showFrame() override {
        if (!_window || !_surface) return;
        if (_presentWhole) {
            SDL_UpdateWindowSurface(_window);
        } else if (!_presented.empty()) {
            SDL_UpdateWindowSurfaceRects(_window, _presented.data(), int(_presented.size()));
        }
    }

    void redrawAll() override {
        _previousComparable = false;
        _showAll = true;
    }

    double redrawnShare() const override { return _redrawnShare; }

    void startDrawing() override {
        if (!_window) {
            _width = KGraphic::screenWidth;
            _height = KGraphic::screenHeight;
        }
        makeFrame();
    }

    void setClearColor(float red, float green, float blue, float) override {
        _clear = 0xff000000u | uint32_t(unorm8(red)) << 16 | uint32_t(unorm8(green)) << 8 | unorm8(blue);
    }

    void clear() override {
        if (!_frame) return;
        sDraw d;
        d.clearColour = _clear;
        d.x1 = _width;
        d.y1 = _height;
        _draws.push_back({d, nullptr});
    }

    // Everything drawn later is moved by (x, y), then zoomed and turned about
    // the screen's centre; y upwards, as the quads come.
    void setWorldView(float x, float y, float angle, float zoom) override {
        const double cx = KGraphic::screenWidth / 2, cy = KGraphic::screenHeight / 2;
        const double radians = double(angle) * kPi / 180.0;
        const double c = std::cos(radians) * zoom, s = std::sin(radians) * zoom;
        // p' = centre + R S (p + (x, y) - centre)
        _view[0] = c;
        _view[1] = -s;
        _view[2] = s;
        _view[3] = c;
        _view[4] = cx + c * (x - cx) - s * (y - cy);
        _view[5] = cy + s * (x - cx) + c * (y - cy);
    }

    void resetMatrix() override {
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::copy(identity, identity + 6, _view);
    }

    void setColor(float red, float green, float blue, float alpha) override {
        _colour[0] = std::clamp(red, 0.0f, 1.0f);
        _colour[1] = std::clamp(green, 0.0f, 1.0f);
        _colour[2] = std::clamp(blue, 0.0f, 1.0f);
        _colour[3] = std::clamp(alpha, 0.0f, 1.0f);
    }

    void setFilter(bool linear) override {
        if (sPicture *p = picture(_bound)) p->linear = linear;
    }

    void setBlend(bool on, uint16_t, uint16_t destFactor) override {
        _blend = on;
        _destFactor = destFactor;
    }

    void bind(const KGraphic &picture, bool) override {
        _bound = picture.texture;
        _boundGraphic = &picture;
    }

    void drawQuad(const sQuad &quad, float, float) override {
        sDraw draw;
        if (place(quad, draw)) _draws.push_back({draw, _pictures[_bound - 1]});
    }

    // Strips side by side that share no column, blended as ordinary
    // transparency, are composited alone into a layer of their own, which is
    // then composited as one picture: a pixel outside every strip is left
    // transparent, and so unchanged by the layer, and one inside shows the
    // strip's texel weighed by its colour's alpha over the frame, as the strip
    // composited alone there shows it. The layer keeps from the frame before
    // the strips that did not change.
    void drawQuads(const sQuad *quads, size_t count, float textureWidth, float textureHeight) override {
        if (count < kFewestStrips || !_frame || !picture(_bound)) {
            KBackEnd::drawQuads(quads, count, textureWidth, textureHeight);
            return;
        }
        std::vector<sDraw> strips;
        strips.reserve(count);
        bool apart = true;
        for (size_t i = 0; i < count; ++i) {
            sDraw d;
            if (!place(quads[i], d)) continue;
            apart = apart && !d.shaped && !d.opaqueBlit && d.destFactor != kDestAlpha && !tinted(d) &&
                    (strips.empty() || d.x0 >= strips.back().x1);
            strips.push_back(d);
        }
        const std::shared_ptr<sPicture> &source = _pictures[_bound - 1];
        if (!apart || strips.size() < kFewestStrips) {
            for (const sDraw &d : strips) _draws.push_back({d, source});
            return;
        }
        sDraw whole;
        whole.x0 = strips.front().x0;
        whole.x1 = strips.back().x1;
        whole.y0 = _height;
        for (const sDraw &d : strips) {
            whole.y0 = std::min(whole.y0, d.y0);
            whole.y1 = std::max(whole.y1, d.y1);
        }
        sLayer *layer = layerFor(strips, source, whole);
        if (!layer) {
            for (const sDraw &d : strips) _draws.push_back({d, source});
            return;
        }
        whole.picture = layer->picture->serial;
        whole.offsetX = -layer->x0;
        whole.offsetY = -layer->y0;
        whole.destFactor = strips[0].destFactor;
        std::fill(whole.colour, whole.colour + 4, 1.0f);
        _draws.push_back({whole, layer->picture});
    }

    // The draw of a quad of the bound picture: false when it covers no pixel.
    bool place(const sQuad &quad, sDraw &draw) {
        sPicture *p = picture(_bound);
        if (!p || !_frame) return false;
        // The corners on the screen, y downwards.
        double X[4], Y[4];
        for (int i = 0; i < 4; ++i) {
            X[i] = _view[0] * quad.xs[i] + _view[1] * quad.ys[i] + _view[4];
            Y[i] = _height - (_view[2] * quad.xs[i] + _view[3] * quad.ys[i] + _view[5]);
        }
        // The map from the screen to the picture: the top-left corner's edges
        // to the top-right and bottom-left corners span the quad.
        const double e1x = X[3] - X[0], e1y = Y[3] - Y[0], e2x = X[1] - X[0], e2y = Y[1] - Y[0];
        const double det = e1x * e2y - e2x * e1y;
        if (std::fabs(det) < 1e-9) return false;
        const double s1x = quad.us[3] - quad.us[0], s1y = quad.vs[3] - quad.vs[0];
        const double s2x = quad.us[1] - quad.us[0], s2y = quad.vs[1] - quad.vs[0];
        const double a = (s1x * e2y - s2x * e1y) / det, b = (s2x * e1x - s1x * e2x) / det;
        const double c = (s1y * e2y - s2y * e1y) / det, d = (s2y * e1x - s1y * e2x) / det;
        const double tx = quad.us[0] - a * X[0] - b * Y[0], ty = quad.vs[0] - c * X[0] - d * Y[0];

        // The pixels whose centres lie inside. A centre exactly on an edge
        // belongs to the quad on its left and its bottom edges, as OpenGL
        // (y upwards) has it: the quad is looked at a hair to the left and
        // below, where no centre lies on an edge.
        double *EX = draw.cornersX, *EY = draw.cornersY;
        for (int i = 0; i < 4; ++i) {
            EX[i] = X[i] - kEdgeShift;
            EY[i] = Y[i] + kEdgeShift;
        }
        const double minX = *std::min_element(EX, EX + 4), maxX = *std::max_element(EX, EX + 4);
        const double minY = *std::min_element(EY, EY + 4), maxY = *std::max_element(EY, EY + 4);
        draw.x0 = std::max(0, int(std::ceil(minX - 0.5)));
        draw.y0 = std::max(0, int(std::ceil(minY - 0.5)));
        draw.x1 = std::min(_width, int(std::ceil(maxX - 0.5)));
        draw.y1 = std::min(_height, int(std::ceil(maxY - 0.5)));
        if (draw.x0 >= draw.x1 || draw.y0 >= draw.y1) return false;
        draw.shaped = !axisAligned(EX, EY, minX, maxX, minY, maxY);
        if (!draw.shaped) std::fill(EX, EX + 4, 0.0), std::fill(EY, EY + 4, 0.0);

        draw.picture = p->serial;
        draw.opaqueBlit = !_blend;
        if (!_blend && !p->opaque && !p->straight && !p->straightLost) makeStraight(*p);
        draw.destFactor = _destFactor;
        draw.linear = p->linear;
        std::copy(_colour, _colour + 4, draw.colour);
        // Whole-pixel moves composite untransformed, on pixman's fastest paths.
        const bool identity =
            std::fabs(a - 1) < 1e-6 && std::fabs(b) < 1e-6 && std::fabs(c) < 1e-6 && std::fabs(d - 1) < 1e-6;
        if (identity && std::fabs(tx - std::round(tx)) < 1e-4 && std::fabs(ty - std::round(ty)) < 1e-4) {
            draw.offsetX = int(std::lround(tx));
            draw.offsetY = int(std::lround(ty));
        } else {
            draw.transformed = true;
            const double transform[6] = {a, b, tx, c, d, ty};
            std::copy(transform, transform + 6, draw.transform);
        }
        return true;
    }

    bool upload(KGraphic &g, const unsigned char *rgba, bool alpha, bool) override {
        resetMatrix();
        const int width = int(g.fimageWidth), height = int(g.fimageHeight);
        const size_t stride = size_t(g._ftextureWIDTH) * 4;
        bool opaque = !alpha;
        if (!opaque) {
            opaque = true;
            for (int y = 0; y < height && opaque; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (rgba[size_t(y) * stride + size_t(x) * 4 + 3] != 255) {
                        opaque = false;
                        break;
                    }
                }
            }
        }
        auto p = std::make_shared<sPicture>();
        p->opaque = opaque;
        p->image.reset(pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, std::max(width, 1),
                                                std::max(height, 1), nullptr, 0));
        // Premultiplying loses what an opaque blit of a translucent texel
        // shows: a picture without a file to read it again from keeps it now.
        const bool straightNow = !opaque && !g.filename[0];
        if (straightNow) p->straight = straightImage(width, height);
        if (!p->image || (straightNow && !p->straight)) return false;
        uint32_t *bits = pixman_image_get_data(p->image.get());
        uint32_t *plain = straightNow ? pixman_image_get_data(p->straight.get()) : nullptr;
        const int pitch = pixman_image_get_stride(p->image.get()) / 4;
        for (int y = 0; y < height; ++y) {
            const unsigned char *in = rgba + size_t(y) * stride;
            const size_t row = size_t(y) * size_t(pitch);
            for (int x = 0; x < width; ++x, in += 4) {
                bits[row + size_t(x)] = opaque ? plainTexel(in) : premultipliedTexel(in);
                if (plain) plain[row + size_t(x)] = plainTexel(in);
            }
        }
        g.texture = keep(std::move(p));
        _bound = g.texture;
        setFilter(KGraphic::_graphicQuality);
        _loaded = true;
        return true;
    }

    // A draw still to be composited keeps its picture until then.
    void release(KGraphic &g) override {
        if (_boundGraphic == &g) _boundGraphic = nullptr;
        if (g.texture == 0 || g.texture > _pictures.size()) return;
        _pictures[g.texture - 1].reset();
        if (_bound == g.texture) _bound = 0;
    }

    bool grab(KGraphic &g) override {
        if (!_frame) return false;
        composeSoFar();
        resetMatrix();
        auto p = std::make_shared<sPicture>();
        p->opaque = true;
        p->image.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, _width, _height, nullptr, 0));
        if (!p->image) return false;
        pixman_image_composite32(PIXMAN_OP_SRC, _frame.get(), nullptr, p->image.get(), 0, 0, 0, 0, 0, 0, _width,
                                 _height);
        g.texture = keep(std::move(p));
        _bound = g.texture;
        return true;
    }

    void readFrame(unsigned char *rgba) override {
        if (!_frame) return;
        composeSoFar();
        const uint32_t *bits = pixman_image_get_data(_frame.get());
        const int pitch = pixman_image_get_stride(_frame.get()) / 4;
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x, rgba += 4) {
                const uint32_t v = bits[size_t(y) * size_t(pitch) + size_t(x)];
                rgba[0] = uint8_t(v >> 16);
                rgba[1] = uint8_t(v >> 8);
                rgba[2] = uint8_t(v);
                rgba[3] = 255;
            }
        }
    }

private:
    struct sKept {
        sDraw draw;
        std::shared_ptr<sPicture> picture; // null for a clear
    };
    // Strips composited alone, transparent elsewhere, premultiplied.
    struct sLayer {
        std::shared_ptr<sPicture> picture;
        uint64_t source = 0;       // the strips' picture
        std::vector<sDraw> strips; // what it holds
        int x0 = 0, y0 = 0;        // its top-left pixel in the frame
        bool used = false;         // by this frame
    };

    // Loading a picture reads its file and unpacks it into buffers that are
    // freed once it is kept, but the C library keeps what was freed for later
    // use, megabytes of it after a screen's pictures: given back to the system
    // at the end of the frame that loaded them.
    void releaseFreedMemory() {
        if (!_loaded) return;
        _loaded = false;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    void makeFrame() {
        if (_frame && pixman_image_get_width(_frame.get()) == _width &&
            pixman_image_get_height(_frame.get()) == _height) {
            return;
        }
        _frame.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, _width, _height, nullptr, 0));
        _draws.clear();
        redrawAll();
    }

    // The frame's draws so far composited at once, in full, as a picture of
    // the frame or a reading of it needs them; the frame is then shown whole.
    void composeSoFar() {
        if (_draws.empty()) return;
        for (const sKept &k : _draws) run(k);
        _draws.clear();
        _drawnSoFar = true;
    }

    // The end of a frame: its draws composited, only where they differ from
    // the last frame's when both frames cover everything before them. Leaves
    // in _damage the pixels that changed.
    void composeFrame() {
        _damage.start(_width, _height);
        const size_t none = _draws.size();
        size_t cover = none;
        for (size_t i = _draws.size(); i-- > 0;) {
            if (coversAll(_draws[i].draw, _width, _height)) {
                cover = i;
                break;
            }
        }
        if (cover != none) _draws.erase(_draws.begin(), _draws.begin() + std::ptrdiff_t(cover));
        bool whole = cover == none || _drawnSoFar || !_previousComparable;
        if (!whole) {
            // What differs lies between the draws both frames begin and end with.
            const size_t most = std::min(_draws.size(), _previous.size());
            size_t head = 0, tail = 0;
            while (head < most && sameDraw(_draws[head].draw, _previous[head].draw)) ++head;
            while (tail < most - head &&
                   sameDraw(_draws[_draws.size() - 1 - tail].draw, _previous[_previous.size() - 1 - tail].draw)) {
                ++tail;
            }
            for (size_t i = head; i < _draws.size() - tail; ++i) _damage.mark(_draws[i].draw);
            for (size_t i = head; i < _previous.size() - tail; ++i) _damage.mark(_previous[i].draw);
            whole = _damage.mostly();
        }
        if (whole) {
            for (const sKept &k : _draws) run(k);
            _damage.whole();
        } else {
            _damage.finish();
            if (!_damage.empty()) {
                pixman_image_set_clip_region32(_frame.get(), &_damage.r);
                for (const sKept &k : _draws) {
                    if (_damage.touches(k.draw)) run(k, &_damage.r);
                }
                pixman_image_set_clip_region32(_frame.get(), nullptr);
            }
        }
        _redrawnShare = _damage.share();
        _previousComparable = cover != none && !_drawnSoFar;
        _previous.swap(_draws);
        _draws.clear();
        _drawnSoFar = false;
        // A layer no draw of this frame used is let go.
        _layers.erase(std::remove_if(_layers.begin(), _layers.end(), [](const sLayer &l) { return !l.used; }),
                      _layers.end());
        for (sLayer &l : _layers) l.used = false;
    }

    // The frame into the window's picture, whole (with the bars) or only
    // where it changed. At a whole multiple a changed pixel is its square of
    // window pixels; smoothed, it reaches the window pixels whose smoothing
    // reads it: a game pixel more on every side, mapped.
    void copyFrame(pixman_image_t *target, const sView &view, bool whole) {
        const bool scaled = view.w != _width || view.h != _height;
        const bool exact = view.w % _width == 0 && view.h % _height == 0;
        const double sx = double(view.w) / _width, sy = double(view.h) / _height;
        if (scaled) {
            pixman_transform_t scale;
            pixman_transform_init_scale(&scale, pixman_double_to_fixed(1 / sx), pixman_double_to_fixed(1 / sy));
            pixman_image_set_transform(_frame.get(), &scale);
            pixman_image_set_filter(_frame.get(), exact ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        auto copy = [&](int x0, int y0, int x1, int y1) {
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, view.w);
            y1 = std::min(y1, view.h);
            if (x0 >= x1 || y0 >= y1) return;
            pixman_image_composite32(PIXMAN_OP_SRC, _frame.get(), nullptr, target, x0, y0, 0, 0, view.x + x0,
                                     view.y + y0, x1 - x0, y1 - y0);
            _presented.push_back(SDL_Rect{view.x + x0, view.y + y0, x1 - x0, y1 - y0});
        };
        if (whole) {
            blackBars(target, view);
            copy(0, 0, view.w, view.h);
            _presentWhole = true;
        } else {
            int count = 0;
            const pixman_box32_t *boxes = pixman_region32_rectangles(&_damage.r, &count);
            if (count > kMostRects) {
                boxes = pixman_region32_extents(&_damage.r);
                count = 1;
            }
            for (int i = 0; i < count; ++i) {
                const pixman_box32_t &b = boxes[i];
                if (exact) {
                    const int kx = view.w / _width, ky = view.h / _height;
                    copy(b.x1 * kx, b.y1 * ky, b.x2 * kx, b.y2 * ky);
                    continue;
                }
                copy(int(std::floor((b.x1 - 0.5) * sx - 0.5)), int(std::floor((b.y1 - 0.5) * sy - 0.5)),
                     int(std::ceil((b.x2 + 0.5) * sx - 0.5)) + 1, int(std::ceil((b.y2 + 0.5) * sy - 0.5)) + 1);
            }
        }
        if (scaled) pixman_image_set_transform(_frame.get(), nullptr);
    }

    sPicture *picture(uint32_t texture) {
        return texture == 0 || texture > _pictures.size() ? nullptr : _pictures[texture - 1].get();
    }

    // The picture's number: a free place in the table, or a new one.
    uint32_t keep(std::shared_ptr<sPicture> p) {
        p->serial = ++_serials;
        for (size_t i = 0; i < _pictures.size(); ++i) {
            if (!_pictures[i]) {
                _pictures[i] = std::move(p);
                return uint32_t(i + 1);
            }
        }
        _pictures.push_back(std::move(p));
        return uint32_t(_pictures.size());
    }

    // An opaque blit shows the texels' colours and ignores their alpha.
    static pixman_image_t *straight(sPicture &p) {
        return p.opaque ? p.image.get() : p.straight ? p.straight.get() : p.image.get();
    }

    static uint32_t plainTexel(const unsigned char *in) {
        return 0xff000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    static uint32_t premultipliedTexel(const unsigned char *in) {
        const uint32_t al = in[3];
        auto premultiplied = [&](unsigned char v) { return (v * al + 127) / 255; };
        return al << 24 | premultiplied(in[0]) << 16 | premultiplied(in[1]) << 8 | premultiplied(in[2]);
    }
    static tImage straightImage(int width, int height) {
        return tImage(pixman_image_create_bits(PIXMAN_x8r8g8b8, std::max(width, 1), std::max(height, 1), nullptr, 0));
    }

    // The bound picture's colours without their alpha, from its file read
    // again: only if the file still gives the very texels it was made of.
    void makeStraight(sPicture &p) {
        p.straightLost = true;
        if (!_boundGraphic || _boundGraphic->texture != _bound) return;
        const std::unique_ptr<unsigned char[]> rgba = _boundGraphic->readTexelsAgain();
        if (!rgba) return;
        const int width = pixman_image_get_width(p.image.get()), height = pixman_image_get_height(p.image.get());
        tImage plain = straightImage(width, height);
        if (!plain) return;
        const size_t stride = size_t(_boundGraphic->_ftextureWIDTH) * 4;
        const uint32_t *bits = pixman_image_get_data(p.image.get());
        uint32_t *out = pixman_image_get_data(plain.get());
        const size_t pitch = size_t(pixman_image_get_stride(p.image.get())) / 4;
        for (int y = 0; y < height; ++y) {
            const unsigned char *in = rgba.get() + size_t(y) * stride;
            for (int x = 0; x < width; ++x, in += 4) {
                if (bits[size_t(y) * pitch + size_t(x)] != premultipliedTexel(in)) return;
                out[size_t(y) * pitch + size_t(x)] = plainTexel(in);
            }
        }
        p.straight = std::move(plain);
        p.straightLost = false;
        _loaded = true;
    }

    static bool axisAligned(const double *X, const double *Y, double minX, double maxX, double minY, double maxY) {
        auto at = [](double v, double lo, double hi) { return std::fabs(v - lo) < 1e-4 || std::fabs(v - hi) < 1e-4; };
        for (int i = 0; i < 4; ++i) {
            if (!at(X[i], minX, maxX) || !at(Y[i], minY, maxY)) return false;
        }
        return true;
    }

    // The pixels of the box whose centres the quad covers, as a 1-bit mask.
    static tImage coverage(const double *X, const double *Y, const sPass &pass) {
        tImage shape(pixman_image_create_bits(PIXMAN_a1, pass.x1 - pass.x0, pass.y1 - pass.y0, nullptr, 0));
        if (!shape) return shape;
        auto point = [&](int i) {
            return pixman_point_fixed_t{pixman_double_to_fixed(X[i] - pass.x0), pixman_double_to_fixed(Y[i] - pass.y0)};
        };
        const pixman_triangle_t halves[2] = {{point(0), point(1), point(2)}, {point(0), point(2), point(3)}};
        pixman_add_triangles(shape.get(), 0, 0, 2, halves);
        return shape;
    }

    // One kept draw composited into the frame, within the clip when there is one.
    void run(const sKept &k, pixman_region32_t *clip = nullptr) {
        const sDraw &d = k.draw;
        if (!k.picture) {
            fill(d.clearColour, clip);
            return;
        }
        sPicture &p = *k.picture;
        sPass pass{d.opaqueBlit ? straight(p) : p.image.get(), d.x0, d.y0, d.x1, d.y1, nullptr};
        if (!pass.source) return;
        tImage shape;
        if (d.shaped) {
            shape = coverage(d.cornersX, d.cornersY, pass);
            if (!shape) return;
            pass.shape = shape.get();
        }
        sample(d, pass.source);
        composite(d, pass, d.offsetX, d.offsetY);
        if (d.transformed) pixman_image_set_transform(pass.source, nullptr);
    }

    // The source sampled as the draw maps the screen into it.
    static void sample(const sDraw &d, pixman_image_t *source) {
        if (!d.transformed) return;
        // Sampled at the pixel centres; a centre that falls exactly on a
        // texel edge takes the texel after it, as OpenGL's nearest does.
        const double nudge = d.linear ? 0.0 : 1.0 / 65536.0;
        const double *m = d.transform;
        pixman_f_transform f{{{m[0], m[1], m[2] + nudge}, {m[3], m[4], m[5] + nudge}, {0, 0, 1}}};
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(source, &t);
        pixman_image_set_filter(source, d.linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }

    // One strip composited alone into its layer. pixman composites a box row
    // by row, and a strip is a tall box one pixel wide: so it is composited
    // turned on its side, each of its columns as one row of the scratch
    // picture, and copied back. The scratch's pixel (i, j) is the strip's
    // pixel j columns right and i rows down, sampled through the strip's map
    // with its two columns swapped: the same point of the source to the last
    // bit of pixman's fixed point (a swap changes none of its roundings), so
    // the same texel and weights. False when memory runs out.
    bool stripInto(sLayer &layer, const sDraw &d, sPicture &source, pixman_image_t *mask) {
        pixman_image_t *image = layer.picture->image.get();
        const int w = d.x1 - d.x0, h = d.y1 - d.y0;
        if (!d.transformed) {
            pixman_image_composite32(PIXMAN_OP_SRC, source.image.get(), mask, image, d.x0 + d.offsetX, d.y0 + d.offsetY,
                                     0, 0, d.x0 - layer.x0, d.y0 - layer.y0, w, h);
            return true;
        }
        if (!_side || pixman_image_get_width(_side.get()) < h || pixman_image_get_height(_side.get()) < w) {
            _side.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, std::max(h, _height), std::max(w, 1), nullptr, 0));
            if (!_side) return false;
        }
        sDraw side = d;
        const double *m = d.transform;
        const double swapped[6] = {m[1], m[0], m[2], m[4], m[3], m[5]};
        std::copy(swapped, swapped + 6, side.transform);
        sample(side, source.image.get());
        pixman_image_composite32(PIXMAN_OP_SRC, source.image.get(), mask, _side.get(), d.y0, d.x0, 0, 0, 0, 0, h, w);
        pixman_image_set_transform(source.image.get(), nullptr);
        const uint32_t *from = pixman_image_get_data(_side.get());
        const size_t fromStride = size_t(pixman_image_get_stride(_side.get())) / 4;
        uint32_t *to = pixman_image_get_data(image);
        const size_t toStride = size_t(pixman_image_get_stride(image)) / 4;
        for (int j = 0; j < w; ++j) {
            uint32_t *column = to + size_t(d.y0 - layer.y0) * toStride + size_t(d.x0 - layer.x0 + j);
            const uint32_t *row = from + size_t(j) * fromStride;
            for (int i = 0; i < h; ++i) column[size_t(i) * toStride] = row[i];
        }
        return true;
    }

    // The layer that holds these strips from now on: the one that held the
    // same picture's strips in the frame before (the same number of them from
    // the same column, when there are several), made again when they reach
    // beyond it. Only the strips that changed are composited again. Null
    // when memory runs out. box: the strips' bounds.
    sLayer *layerFor(const std::vector<sDraw> &strips, const std::shared_ptr<sPicture> &source, const sDraw &box) {
        const int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
        sLayer *layer = nullptr;
        for (sLayer &l : _layers) {
            if (l.used || l.source != source->serial) continue;
            if (!layer || (l.strips.size() == strips.size() && l.strips.front().x0 == x0)) layer = &l;
        }
        if (!layer) layer = &_layers.emplace_back();
        layer->used = true;
        layer->source = source->serial;
        pixman_image_t *image = layer->picture ? layer->picture->image.get() : nullptr;
        if (!image || x0 < layer->x0 || y0 < layer->y0 || x1 > layer->x0 + pixman_image_get_width(image) ||
            y1 > layer->y0 + pixman_image_get_height(image)) {
            // Room above, for strips that rise a little (the water's level).
            layer->x0 = x0;
            layer->y0 = std::max(0, y0 - kLayerHeadroom);
            auto p = std::make_shared<sPicture>();
            p->image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, x1 - x0, y1 - layer->y0, nullptr, 0));
            layer->strips.clear();
            layer->picture = p->image ? std::move(p) : nullptr;
            if (!layer->picture) return nullptr;
            image = layer->picture->image.get();
        }
        const std::vector<sDraw> &held = layer->strips;
        auto changed = [&](size_t i) { return i >= held.size() || !sameDraw(held[i], strips[i]); };
        uint32_t *bits = pixman_image_get_data(image);
        const size_t stride = size_t(pixman_image_get_stride(image)) / 4;
        // Outside its strips' boxes a layer is transparent. A changed strip's
        // new box is composited whole, so only what its old box covered
        // beyond the new one is cleared (a row or two as the water moves):
        // strips never share a column, neither in one frame nor with the
        // strips kept from the frame before, so this touches no other strip.
        auto clear = [&](const sDraw &old, const sDraw *now) {
            for (int y = old.y0; y < old.y1; ++y) {
                const bool kept = now && y >= now->y0 && y < now->y1;
                for (int x = old.x0; x < old.x1; ++x) {
                    if (!kept || x < now->x0 || x >= now->x1)
                        bits[size_t(y - layer->y0) * stride + size_t(x - layer->x0)] = 0;
                }
            }
        };
        bool any = held.size() != strips.size();
        for (size_t i = 0; i < held.size(); ++i) {
            if (i >= strips.size() || changed(i)) clear(held[i], i < strips.size() ? &strips[i] : nullptr);
        }
        // The strips share the batch's colour, and so its mask.
        sPass first{source->image.get(), 0, 0, 1, 1, nullptr};
        const tImage mask = colourMask(strips.front(), first, false, true);
        for (size_t i = 0; i < strips.size(); ++i) {
            if (!changed(i)) continue;
            any = true;
            if (!stripInto(*layer, strips[i], *source, mask.get())) return nullptr;
        }
        layer->strips = strips;
        if (any) layer->picture->serial = ++_serials;
        return layer;
    }

    void fill(uint32_t colour, pixman_region32_t *clip) {
        uint32_t *bits = pixman_image_get_data(_frame.get());
        const int stride = pixman_image_get_stride(_frame.get()) / 4;
        if (!clip) {
            pixman_fill(bits, stride, 32, 0, 0, _width, _height, colour);
            return;
        }
        int count = 0;
        const pixman_box32_t *boxes = pixman_region32_rectangles(clip, &count);
        for (int i = 0; i < count; ++i) {
            pixman_fill(bits, stride, 32, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1,
                        boxes[i].y2 - boxes[i].y1, colour);
        }
    }

    // The draw's colour as a mask, combined with the quad's shape: null when
    // it changes nothing. tinted: its colour channels too (component alpha).
    static tImage colourMask(const sDraw &d, const sPass &pass, bool tinted, bool alphaCounts) {
        const double al = alphaCounts ? d.colour[3] : 1.0;
        const bool plain = !tinted && al >= 1.0;
        if (plain && !pass.shape) return nullptr;
        tImage colour =
            tinted ? solid(d.colour[0] * al, d.colour[1] * al, d.colour[2] * al, al) : solid(al, al, al, al);
        if (!pass.shape) {
            if (tinted) pixman_image_set_component_alpha(colour.get(), 1);
            return colour;
        }
        tImage mask(pixman_image_create_bits(tinted ? PIXMAN_a8r8g8b8 : PIXMAN_a8, pass.x1 - pass.x0, pass.y1 - pass.y0,
                                             nullptr, 0));
        if (!mask) return mask;
        pixman_image_composite32(PIXMAN_OP_SRC, colour.get(), pass.shape, mask.get(), 0, 0, 0, 0, 0, 0,
                                 pass.x1 - pass.x0, pass.y1 - pass.y0);
        if (tinted) pixman_image_set_component_alpha(mask.get(), 1);
        return mask;
    }

    void run(pixman_op_t op, const sPass &pass, pixman_image_t *mask, int offsetX, int offsetY) {
        pixman_image_composite32(op, pass.source, mask, _frame.get(), pass.x0 + offsetX, pass.y0 + offsetY, 0, 0,
                                 pass.x0, pass.y0, pass.x1 - pass.x0, pass.y1 - pass.y0);
    }

    // Ordinary transparency: screen × (1 − α) + texel × α; additive light:
    // screen + texel × α; an opaque blit: the texel. The draw's colour
    // multiplies the texel first.
    void composite(const sDraw &d, const sPass &pass, int offsetX, int offsetY) {
        const bool tinted = ::tinted(d);
        const bool additive = !d.opaqueBlit && d.destFactor == kDestAlpha;
        if (additive) {
            tImage mask = colourMask(d, pass, tinted, true);
            run(PIXMAN_OP_ADD, pass, mask.get(), offsetX, offsetY);
            return;
        }
        if (!tinted) {
            tImage mask = colourMask(d, pass, false, !d.opaqueBlit);
            const bool copy = d.opaqueBlit && !mask;
            run(copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, pass, mask.get(), offsetX, offsetY);
            return;
        }
        // A tinted blend in two steps, so that the screen is weighed by the
        // texel's alpha alone and the texel by the colour's channels.
        tImage weight = colourMask(d, pass, false, !d.opaqueBlit);
        run(PIXMAN_OP_OUT_REVERSE, pass, weight.get(), offsetX, offsetY);
        tImage colour = colourMask(d, pass, true, !d.opaqueBlit);
        run(PIXMAN_OP_ADD, pass, colour.get(), offsetX, offsetY);
    }

    static pixman_format_code_t pixmanFormat(uint32_t sdlFormat) {
        switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGB888: return PIXMAN_x8r8g8b8;
        case SDL_PIXELFORMAT_ARGB8888: return PIXMAN_a8r8g8b8;
        case SDL_PIXELFORMAT_BGR888: return PIXMAN_x8b8g8r8;
        case SDL_PIXELFORMAT_RGB565: return PIXMAN_r5g6b5;
        default: return pixman_format_code_t(0);
        }
    }

    static void blackBars(pixman_image_t *target, const sView &view) {
        const int w = pixman_image_get_width(target), h = pixman_image_get_height(target);
        const pixman_rectangle16_t bars[4] = {
            {0, 0, uint16_t(w), uint16_t(view.y)},
            {0, int16_t(view.y + view.h), uint16_t(w), uint16_t(h - view.y - view.h)},
            {0, int16_t(view.y), uint16_t(view.x), uint16_t(view.h)},
            {int16_t(view.x + view.w), int16_t(view.y), uint16_t(w - view.x - view.w), uint16_t(view.h)},
        };
        const pixman_color_t black{0, 0, 0, 0xffff};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, target, &black, 4, bars);
    }

    SDL_Window *_window = nullptr;
    SDL_Surface *_surface = nullptr;
    // The surface the last frame was copied into, and its size then.
    SDL_Surface *_shown = nullptr;
    int _shownWidth = 0, _shownHeight = 0;
    bool _showAll = true;
    // What showFrame presents: the whole window, or the rectangles copied into it.
    bool _presentWhole = false;
    std::vector<SDL_Rect> _presented;
    int _width = 640;
    int _height = 480;
    tImage _frame;
    std::vector<std::shared_ptr<sPicture>> _pictures;
    uint64_t _serials = 0;
    bool _loaded = false;         // a picture was loaded since the last frame ended
    std::vector<sKept> _draws;    // this frame's, not yet composited
    std::vector<sKept> _previous; // the last frame's, from its covering draw on
    bool _previousComparable = false;
    bool _drawnSoFar = false; // part of this frame was composited early, in full
    CDamage _damage;
    std::vector<sLayer> _layers;
    tImage _side; // a strip turned on its side
    double _redrawnShare = 1.0;
    uint32_t _bound = 0;
    const KGraphic *_boundGraphic = nullptr; // the picture bound last, while it lives
    bool _blend = false;
    uint16_t _destFactor = kOneMinusSourceAlpha;
    float _colour[4] = {1, 1, 1, 1};
    uint32_t _clear = 0xff000000u;
    double _view[6] = {1, 0, 0, 1, 0, 0}; // X = v0 x + v1 y + v4, Y = v2 x + v3 y + v5
};

} // namespace

KBackEnd &processorBackEnd() {
    // Never destroyed: a window object built before the first drawing
    // outlives any static made after it, and still detaches at exit.
    static KBackEndPixman *instance = new KBackEndPixman;
    return *instance;
}
