// Pictures that load: their texels, texture sizes and texture settings, and
// the OpenGL state the operations leave behind.
#include "kit/KGraphic.h"
#include "tests/kit_graphic/GameScreen.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <functional>

namespace {

// Red and green wrap every 256 pixels, and blue steps from one 256-pixel tile to the next, so a
// copy shifted by a whole tile does not go unseen. Pixel (300, 260) is 44, 4, 60 + 120 = 180,
// while (44, 4) has the same red and green but blue 0.
sRGBA fullScreen(int x, int y) { return {uint8_t(x), uint8_t(y), uint8_t((x >> 8) * 60 + (y >> 8) * 120), 255}; }
// Repeats every 64 pixels each way. Alpha is 255 because a 24-bit file carries none and its texels
// are expected to read back opaque.
sRGBA coded(int x, int y) { return {uint8_t(x * 4), uint8_t(y * 4), 200, 255}; }
// Within 16 by 16 each pixel has an alpha of its own: (3, 5) is 48, 7, 80 with alpha 53. Only (15,
// 15) is opaque, and (0, 0) keeps green 7 under alpha 0, so colours lost where nothing shows are
// noticed too.
sRGBA translucent(int x, int y) { return {uint8_t(x * 16), 7, uint8_t(y * 16), uint8_t(x * 16 + y)}; }

// Rows are as long as the texture, not the picture: for the 3 by 2 picture in a 4 by 4 texture,
// texel (1, 1) starts at byte (4 + 1) * 4 = 20. The picture must have been loaded with its texels
// kept (third argument true), or _pixels is null.
sRGBA texel(const KGraphic &g, int x, int y) {
    const unsigned char *p = g._pixels + (size_t(y) * size_t(g._ftextureWIDTH) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct sLoad {
    const char *name;
    int width, height, bits;
    bool pihs;
    sRGBA (*pixel)(int x, int y); // null: a fully transparent picture
    // The texture size expected on each kind of screen. The power-of-two one is square, its side
    // the larger side of the picture rounded up: 40 by 38 gives 64 by 64, and 1024 by 16 gives
    // 1024 by 1024.
    std::array<int, 2> rectangleSize, powerOfTwoSize;
};

// The 48-bit row is accepted by the loader although its file holds only 0x55 bytes; every texel
// must come out as zero.
const sLoad kLoads[] = {
    {"FullScreen24Bits", 640, 480, 24, false, fullScreen, {640, 480}, {1024, 1024}},
    {"ThreeByTwo", 3, 2, 24, false, coded, {3, 2}, {4, 4}},
    {"WideAndFlat", 1024, 16, 24, false, coded, {1024, 16}, {1024, 1024}},
    {"ThirtyTwoBitsKeepAlpha", 16, 16, 32, false, translucent, {16, 16}, {16, 16}},
    {"PihsPrefixSkipped", 40, 38, 32, true, translucent, {40, 38}, {64, 64}},
    {"FortyEightBitsTransparent", 4, 4, 48, false, nullptr, {4, 4}, {4, 4}},
};

class Loading : public GameScreenTest {};

TEST_P(Loading, TexelsTopRowFirstTransparentAround) {
    for (const sLoad &c : kLoads) {
        SCOPED_TRACE(c.name);
        const std::string path = _env.path("p.tga");
        // At 48 bits the writer never calls the pixel function, so coded merely fills the argument
        // where the row has none.
        writeTarga(path, c.width, c.height, c.bits, c.pixel ? c.pixel : coded, c.pihs);
        KGraphic g;
        ASSERT_TRUE(g.loadPicture(path.c_str(), true, true, true));
        EXPECT_EQ(g.fimageWidth, c.width);
        EXPECT_EQ(g.fimageHeight, c.height);
        // The processor counts as a rectangle screen here, so it is held to the picture's own
        // size.
        const std::array<int, 2> size = rectangles() ? c.rectangleSize : c.powerOfTwoSize;
        EXPECT_EQ(g._ftextureWIDTH, size[0]);
        EXPECT_EQ(g._ftextureHEIGHT, size[1]);
        ASSERT_NE(g._pixels, nullptr);
        // Mismatches are counted and checked once, since a texture may have 1024 * 1024 texels and
        // a failure for each would drown the report.
        int wrong = 0;
        for (int y = 0; y < size[1]; ++y) {
            for (int x = 0; x < size[0]; ++x) {
                // The test of c.pixel also keeps the null function of the 48-bit row from being
                // called on the next line.
                const bool inside = x < c.width && y < c.height && c.pixel;
                wrong += !(texel(g, x, y) == (inside ? c.pixel(x, y) : sRGBA{0, 0, 0, 0}));
            }
        }
        EXPECT_EQ(wrong, 0);

        // The texture holds the same: an opaque copy shows the colours.
        KGraphic::setDefaultWorldView();
        clearScreen(0, 0, 0);
        g.blitRect(0, 0, float(c.width), float(c.height), 0, 0);
        const sFrame frame;
        wrong = 0;
        // The 1024-wide picture runs off the 640-wide window, so only the part on screen is
        // compared.
        for (int y = 0; y < std::min(c.height, 480); ++y) {
            for (int x = 0; x < std::min(c.width, 640); ++x) {
                sRGBA want = c.pixel ? c.pixel(x, y) : sRGBA{0, 0, 0, 0};
                // An opaque copy ignores the picture's alpha, so even the fully transparent
                // picture must show as solid black.
                want.a = 255;
                wrong += !(frame.at(x, y) == want);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The processor keeps a translucent picture's colours without their alpha
// only once an opaque copy needs them, reading its file again: the colours
// of the picture as it was loaded, never those of a file written over it
// since (then the premultiplied colours show, the same where it is opaque).
TEST_P(Loading, AnOpaqueCopyShowsThePictureAsLoadedEvenWhenItsFileChanged) {
    // Green is 90 here against 7 in translucent, so colours taken from the new file would show at
    // every pixel. The alpha is the same in both.
    auto other = [](int x, int y) { return sRGBA{uint8_t(255 - x * 16), 90, uint8_t(y * 3), uint8_t(x * 16 + y)}; };
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "file written over" : "file kept");
        const std::string path = _env.path("sheet.tga");
        writeTarga(path, 16, 16, 32, translucent);
        KGraphic g;
        ASSERT_TRUE(g.loadPicture(path.c_str(), true, false, true));
        // This must come after the load and before the first opaque copy, the moment when the
        // processor goes back to the file.
        if (rewritten) writeTarga(path, 16, 16, 32, other);
        KGraphic::setDefaultWorldView();
        clearScreen(0, 0, 0);
        g.blitRect(0, 0, 16, 16, 0, 0);
        const sFrame frame;
        int wrong = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                sRGBA want = translucent(x, y);
                if (rewritten && GetParam() == eScreen::Processor) {
                    // Rounds to the nearest value: at (3, 5), red 48 with alpha 53 gives (2544 +
                    // 127) / 255 = 10, and blue 80 gives 17. The lambda reads want.a by reference,
                    // which still holds the picture's alpha until the whole new value is assigned.
                    auto premultiplied = [&](uint8_t v) { return uint8_t((v * want.a + 127) / 255); };
                    want = {premultiplied(want.r), premultiplied(want.g), premultiplied(want.b), 255};
                }
                want.a = 255;
                wrong += !(frame.at(x, y) == want);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(Loading, TheTexelCopyIsFreedUnlessKept) {
    const std::string path = _env.path("p.tga");
    writeTarga(path, 8, 8, 24, coded);
    KGraphic g;
    ASSERT_TRUE(g.loadPicture(path.c_str(), true, false, true));
    EXPECT_EQ(g._pixels, nullptr);
    EXPECT_NE(g.texture, 0u);
    g.freePicture();
    EXPECT_EQ(g.texture, 0u);
    EXPECT_EQ(g.fimageWidth, 0);
    // Freeing a picture that is already empty must be harmless.
    g.freePicture();
}

// A JPEG whose rows are not a multiple of 4 bytes: left half red, right half
// blue. A sheared copy would drift across the boundary row by row.
TEST_P(Loading, OddWidthJpegIsNotSheared) {
    // A row is 61 * 3 = 183 bytes, one short of a multiple of 4. Losing that byte on each row
    // would add up to 22 bytes, about 7 pixels, by the last row.
    const int width = 61, height = 23;
    SDL_Surface *jpeg = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(jpeg, nullptr);
    for (int y = 0; y < height; ++y) {
        // Steps by the pitch because SDL may pad its rows beyond width * 3 bytes.
        auto *row = static_cast<unsigned char *>(jpeg->pixels) + y * jpeg->pitch;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = x < 30 ? 250 : 0;
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = x < 30 ? 0 : 250;
        }
    }
    const std::string path = _env.path("page1.jpg");
    ASSERT_EQ(IMG_SaveJPG(jpeg, path.c_str(), 95), 0);
    SDL_FreeSurface(jpeg);

    KGraphic g;
    ASSERT_TRUE(g.loadPicture(path.c_str(), true, true, true));
    EXPECT_EQ(g.fimageWidth, width);
    EXPECT_EQ(g.fimageHeight, height);
    for (int y = 0; y < height; ++y) {
        // The columns stay about 6 pixels clear of the boundary at 30, where JPEG compression may
        // smear the two colours; the wide tolerance below allows for its losses elsewhere.
        for (int x : {0, 10, 24, 36, 50, 60}) {
            const sRGBA t = texel(g, x, y);
            SCOPED_TRACE(::testing::Message() << "texel " << x << ", " << y);
            EXPECT_EQ(t.a, 255);
            EXPECT_NEAR(t.r, x < 30 ? 250 : 0, 40);
            EXPECT_NEAR(t.b, x < 30 ? 0 : 250, 40);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, Loading, ZIMBREL_ALL_SCREENS);

// What each operation leaves behind for the next, and what it keeps.
struct sGLState {
    bool blend;
    GLint source, destination;
    std::array<float, 4> colour;
    std::array<float, 16> modelView;
};

sGLState readState() {
    sGLState s;
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &s.source);
    glGetIntegerv(GL_BLEND_DST, &s.destination);
    glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
    return s;
}

const std::array<float, 4> kOpaqueWhite{1, 1, 1, 1};
const std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The additive flag picks the alpha mode set before drawing. The destination factor is compared
// only where blending is expected on, so the 0 of BlitRect is never looked at.
struct sAfter {
    const char *name;
    bool additive;
    std::function<void(KGraphic &)> draw;
    bool blend;
    GLint destination;
};

const sAfter kAfters[] = {
    {"BlitRect", false, [](KGraphic &g) { g.blitRect(0, 0, 8, 8, 10, 10); }, false, 0},
    {"BlitAlphaRect", false, [](KGraphic &g) { g.blitAlphaRect(0, 0, 8, 8, 10, 10); }, true, GL_ONE_MINUS_SRC_ALPHA},
    {"BlitAlphaRectAdditive", true, [](KGraphic &g) { g.blitAlphaRect(0, 0, 8, 8, 10, 10); }, true, GL_DST_ALPHA},
    {"Fx", false, [](KGraphic &g) { g.blitAlphaRectFx(0, 0, 8, 8, 10, 10, 45, 2, 0.3f); }, true,
     GL_ONE_MINUS_SRC_ALPHA},
    {"Stretch", true, [](KGraphic &g) { g.stretchAlphaRect(0, 0, 8, 8, 10, 10, 50, 20); }, true, GL_DST_ALPHA},
};

class LeftBehind : public GameScreenTest {};

TEST_P(LeftBehind, BlendingAsLastSetColourWhiteWorldViewKept) {
    auto g = picture(8, 8, 24, coded);
    const GLenum target = rectangles() ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
    for (const sAfter &c : kAfters) {
        SCOPED_TRACE(c.name);
        g->setAlphaMode(!c.additive);
        // Blending is off and its factors are ones that no blended case expects, so whatever is
        // found afterwards was set by the draw itself.
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        // A view other than the default, so that a matrix reset to identity cannot pass for one
        // that was kept.
        KGraphic::setWorldView(5, 7, 10, 1.5f, false);
        const sGLState before = readState();
        c.draw(*g);
        const sGLState after = readState();
        EXPECT_EQ(after.blend, c.blend);
        if (c.blend) {
            EXPECT_EQ(after.source, GL_SRC_ALPHA);
            EXPECT_EQ(after.destination, c.destination);
        }
        EXPECT_EQ(after.colour, kOpaqueWhite);
        EXPECT_EQ(after.modelView, before.modelView);
        EXPECT_TRUE(glIsEnabled(target));
        GLint bound = 0;
        glGetIntegerv(rectangles() ? GL_TEXTURE_BINDING_RECTANGLE_ARB : GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), g->texture);
    }
}

TEST_P(LeftBehind, LoadingAndGrabbingResetTheMatrix) {
    KGraphic::setWorldView(5, 7, 10, 1.5f, false);
    auto g = picture(8, 8, 24, coded);
    // Set again because picture() ends by restoring the default view. The load below calls
    // loadPicture directly for the same reason: the helper would hide whether loading itself
    // resets the matrix.
    KGraphic::setWorldView(5, 7, 10, 1.5f, false);
    const std::string path = _env.path("q.tga");
    writeTarga(path, 8, 8, 24, coded);
    KGraphic loaded;
    ASSERT_TRUE(loaded.loadPicture(path.c_str(), true, false, true));
    EXPECT_EQ(readState().modelView, kIdentity);
    KGraphic::setWorldView(5, 7, 10, 1.5f, false);
    KGraphic grabbed;
    ASSERT_TRUE(grabbed.grabBackBuffer());
    EXPECT_EQ(readState().modelView, kIdentity);
}

TEST_P(LeftBehind, ScreenSizeTurnsOnTexturingAndFlatShading) {
    // Each setting is first put to the opposite of what setScreenSize must leave, the quality flag
    // included.
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    KGraphic::setGraphicQuality(true);
    KGraphic::setScreenSize(640, 480, 16);
    EXPECT_FALSE(KGraphic::_graphicQuality);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint shading = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    EXPECT_EQ(shading, GL_FLAT);
}

// Asks about the texture bound at the moment, so it must follow the load or grab it is meant to
// check, with no other texture bound in between.
GLint parameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(KGraphic::_glEnum, name, &value);
    return value;
}

TEST_P(LeftBehind, FilteringFollowsTheQualityWrappingClamps) {
    const std::string path = _env.path("p.tga");
    writeTarga(path, 8, 8, 24, coded);
    for (bool quality : {false, true}) {
        SCOPED_TRACE(quality ? "linear" : "nearest");
        KGraphic::setGraphicQuality(quality);
        KGraphic g;
        ASSERT_TRUE(g.loadPicture(path.c_str(), true, false, true));
        const GLint filter = quality ? GL_LINEAR : GL_NEAREST;
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), filter);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), filter);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
        // Only the texture bound now changes with a later setting.
        KGraphic::setGraphicQuality(!quality);
        EXPECT_NE(parameter(GL_TEXTURE_MAG_FILTER), filter);
    }
    // A captured frame is always sampled nearest.
    KGraphic::setGraphicQuality(true);
    // Grabbed with the quality set to linear, so nearest filtering cannot come from the setting.
    KGraphic grabbed;
    ASSERT_TRUE(grabbed.grabBackBuffer());
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
}

TEST_P(LeftBehind, InternalFormatByTheAlphaAndDepthFlags) {
    const std::string path = _env.path("p.tga");
    writeTarga(path, 8, 8, 32, translucent);
    struct sFormat {
        bool alpha, fullDepth;
        GLint format;
    };
    // The same 32-bit file serves all four cases, so the format can differ only through the two
    // flags, even where its alpha is to be dropped.
    for (const sFormat &f : {sFormat{true, true, GL_RGBA8}, sFormat{true, false, GL_RGBA},
                             sFormat{false, true, GL_RGB8}, sFormat{false, false, GL_RGB}}) {
        SCOPED_TRACE(f.format);
        KGraphic g;
        ASSERT_TRUE(g.loadPicture(path.c_str(), f.alpha, false, f.fullDepth));
        GLint format = 0;
        glGetTexLevelParameteriv(KGraphic::_glEnum, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, f.format);
    }
}

// Only the OpenGL screens: these tests read their answers from OpenGL's own state, which says
// nothing about drawing done by the processor.
INSTANTIATE_TEST_SUITE_P(Kit, LeftBehind, ZIMBREL_GL_SCREENS);

} // namespace
