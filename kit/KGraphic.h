#ifndef ZIMBREL_KIT_KGRAPHIC_H
#define ZIMBREL_KIT_KGRAPHIC_H

#include <cstddef>
#include <cstdint>
#include <memory>

// One copy of a batch of stretched copies: the source rectangle (x1, y1)-(x2, y2)
// onto the screen rectangle (dx1, dy1)-(dx2, dy2), as stretchAlphaRect takes them.
struct sStretch {
    float x1, y1, x2, y2, dx1, dy1, dx2, dy2;
};

// One picture (a "surface"), held as a texture by OpenGL or in memory by the
// processor back end (whichever the window draws with), and the drawing of its
// rectangles into the game space.
//
// Game space: screenWidth by screenHeight pixels (640 by 480), origin at the
// top-left corner, y downwards. Source rectangles are in the picture's own
// pixels, top-left origin, (x1, y1) to (x2, y2) with x2 and y2 exclusive.
// Angles are degrees counter-clockwise on screen, zoom 1 is natural size,
// alpha runs 0 to 1.
//
// Internally the drawing works y-up: every destination y becomes
// screenHeight - y before it reaches it. All calls need the game window open
// (its OpenGL context current when OpenGL draws).
class KGraphic {
public:
    KGraphic();
    ~KGraphic();
    KGraphic(const KGraphic &) = delete;
    KGraphic &operator=(const KGraphic &) = delete;

    // Loads a Targa file (any path containing ".tga") or, through the generic
    // decoder, any other picture file. alpha: the texture keeps alpha;
    // keepPixels: _pixels stays allocated after the upload; fullDepth: 8 bits
    // per channel are asked for. Expects an empty surface. On failure a
    // message box says why and the surface stays empty. Resets the current
    // matrix: set the world view again afterwards.
    bool loadPicture(const char *path, bool alpha, bool keepPixels, bool fullDepth);
    // Releases the texture and the pixel copy; harmless on an empty surface.
    void freePicture();

    // Linear (true) or nearest (false) filtering, for the texture bound now
    // and for every texture loaded later.
    static void setGraphicQuality(bool quality);

    // Stores the game space's size; filtering becomes nearest. The world view
    // must be set before anything shows.
    static void setScreenSize(int16_t width, int16_t height, int16_t depth);
    // The colour used by clearing (setWorldView with clear).
    static void setClearColor(float red, float green, float blue, float alpha);
    // Projection of the game space; everything drawn later is moved by (x, y)
    // (y upwards), then zoomed and turned about the screen centre.
    static void setWorldView(float x, float y, float angle, float zoom, bool clear);
    static void setDefaultWorldView();
    // The colour every later blit's texels are multiplied by (opaque white
    // unless set). blitAlphaRectFx uses its own and leaves opaque white.
    static void setBlitColor(float red, float green, float blue, float alpha);

    // true: ordinary transparency (the default); false: additive light.
    void setAlphaMode(bool ordinary);

    // Opaque 1:1 copy of a source rectangle to top-left corner (dx, dy).
    void blitRect(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipH = false,
                  bool flipV = false);
    // The same, blended; skipped when it cannot touch the screen.
    void blitAlphaRect(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipH = false,
                       bool flipV = false);
    // Blended copy turned by angle and zoomed about the rectangle's centre;
    // (dx, dy) is where its top-left corner lies at angle 0, zoom 1.
    void blitAlphaRectFx(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, float angle, float zoom,
                         float alpha, bool flipH = false, bool flipV = false);
    // Blended copy stretched onto the screen rectangle (dx1, dy1)-(dx2, dy2);
    // swapped corners mirror.
    void stretchAlphaRect(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2);
    // stretchAlphaRect of each, in order, with the same pixels. The processor
    // composites side-by-side strips that share no column (the water's) as
    // one picture, of which it draws again only the strips that changed since
    // the frame before.
    void stretchAlphaRects(const sStretch *rects, size_t count);
    // The quad of stretchAlphaRect, destination already y-up.
    void genericStretchBlit(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2);

    // Makes this empty surface an opaque copy of the frame drawn so far.
    // false (surface left empty) when memory runs out. Resets the current
    // matrix.
    bool grabBackBuffer();
    // The frame drawn so far: screenWidth by screenHeight pixels of R, G, B, A
    // bytes (A 255), top row first. False before setScreenSize.
    static bool readBackBuffer(unsigned char *rgba);

    // The texels read again from the picture's file (_ftextureWIDTH by
    // _ftextureHEIGHT RGBA, as loaded), for a back end that did not keep a
    // copy it seldom needs; null when the file no longer reads as a picture
    // of this size.
    std::unique_ptr<unsigned char[]> readTexelsAgain() const;

    uint32_t texture;
    // The file the picture was loaded from; empty when none (or too long a path).
    char filename[260];
    // Texels (R, G, B, A), _ftextureWIDTH by _ftextureHEIGHT, top row first;
    // only kept when asked for.
    unsigned char *_pixels;
    uint16_t _sourceAlpha;
    uint16_t _destAlpha;
    float _ftextureWIDTH;
    float _ftextureHEIGHT;
    // 0 when the surface holds no picture.
    float fimageWidth;
    float fimageHeight;

    // Texture target of every surface: two-dimensional or rectangle.
    static uint32_t _glEnum;
    static bool _graphicQuality;
    // 0 until setScreenSize.
    static int16_t screenWidth;
    static int16_t screenHeight;
    static int16_t screenDepth;

private:
    void GenericBlit(float x1, float y1, float x2, float y2, int16_t dx, int16_t dyUp, bool flipH, bool flipV);
    // Sizes the texture for a picture of width by height and chooses _glEnum.
    void ChooseTextureSize(int32_t width, int32_t height);
};

// Shows a message box named after an OpenGL error code, with the place as
// its text; codes that are not errors show nothing.
void getGLERR(unsigned int code, const char *place);

#endif
