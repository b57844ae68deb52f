// Drawing into the game window, read back pixel by pixel.
#include "kit/KGraphic.h"
#include "tests/kit_graphic/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>

namespace {

// Alpha is 255 because drawnBox compares with the background exactly, alpha included, and
// clearScreen clears with alpha 1.
const sRGBA kBlack{0, 0, 0, 255};
const sRGBA kWhite{255, 255, 255, 255};
const sRGBA kRed{255, 0, 0, 255};
const sRGBA kGreen{0, 255, 0, 255};

// Every pixel tells where it comes from.
sRGBA coded(int x, int y) { return {uint8_t(x * 4), uint8_t(y * 4), 200, 255}; }

// Alpha is not compared, so a wrong alpha in the frame goes unnoticed here. The tolerance holds
// for each channel on its own, not for their sum.
bool near(sRGBA a, sRGBA b, int tolerance) {
    auto d = [](int p, int q) { return p > q ? p - q : q - p; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// Compares every pixel of [x0, x1) x [y0, y1) with what is expected there.
::testing::AssertionResult matches(const sFrame &frame, int x0, int y0, int x1, int y1,
                                   const std::function<sRGBA(int, int)> &expected, int tolerance = 0) {
    // Counts all differing pixels, though the message describes just the first three. An empty
    // range succeeds, so a caller expecting nothing drawn needs another check.
    int wrong = 0;
    std::ostringstream first;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const sRGBA want = expected(x, y), got = frame.at(x, y);
            if (near(got, want, tolerance)) continue;
            if (wrong++ < 3) {
                first << " (" << x << ", " << y << "): got " << ::testing::PrintToString(got) << " want "
                      << ::testing::PrintToString(want) << ";";
            }
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ:" << first.str();
}

// A rectangle in screen pixels, y counted downwards from the top row.
struct sBox {
    int left, top, right, bottom; // right and bottom exclusive; all 0 when nothing is drawn
    bool operator==(const sBox &o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
std::ostream &operator<<(std::ostream &os, const sBox &b) {
    return os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The smallest box around every pixel that is not the background.
sBox drawnBox(const sFrame &frame, sRGBA background = kBlack) {
    // Starts inside out, so the first drawn pixel sets all four sides: a lone pixel at (5, 7)
    // gives (5, 7)-(6, 8).
    sBox box{640, 480, 0, 0};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (frame.at(x, y) == background) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    // A drawn pixel makes right at least 1, so 0 here means that none was found.
    return box.right == 0 ? sBox{0, 0, 0, 0} : box;
}

// Placement: where each operation puts which picture pixel. The picture is
// the 64 by 64 coded one; (i, j) is a pixel's offset inside the drawn box.
struct sPlacement {
    const char *name;
    std::function<void(KGraphic &)> draw;
    sBox box;
    // Goes from an offset in the drawn box back to the picture pixel expected there. That way an
    // enlarged picture needs no special care: when doubled, offsets 0 and 1 both lead to source
    // pixel 0.
    std::function<std::array<int, 2>(int i, int j)> source;
};

std::array<int, 2> same(int i, int j) { return {i, j}; }
// 39 and 37 are the last column and row of the 40 by 38 source that these helpers assume. Offset 0
// mirrored shows column 39, offset 39 shows column 0.
std::array<int, 2> mirrorX(int i, int j) { return {39 - i, j}; }
std::array<int, 2> mirrorY(int i, int j) { return {i, 37 - j}; }
std::array<int, 2> turned(int i, int j) { return {39 - i, 37 - j}; }

// clang-format off
const sPlacement kPlacements[] = {
    {"BlitRect", [](KGraphic &g) { g.blitRect(0, 0, 40, 38, 100, 50); }, {100, 50, 140, 88}, same},
    {"BlitRectFlipH", [](KGraphic &g) { g.blitRect(0, 0, 40, 38, 100, 50, true, false); }, {100, 50, 140, 88}, mirrorX},
    {"BlitRectFlipV", [](KGraphic &g) { g.blitRect(0, 0, 40, 38, 100, 50, false, true); }, {100, 50, 140, 88}, mirrorY},
    {"BlitRectBothFlips", [](KGraphic &g) { g.blitRect(0, 0, 40, 38, 100, 50, true, true); }, {100, 50, 140, 88}, turned},
    {"BlitRectInnerSource", [](KGraphic &g) { g.blitRect(10, 20, 30, 50, 0, 0); }, {0, 0, 20, 30},
     [](int i, int j) { return std::array<int, 2>{10 + i, 20 + j}; }},
    {"BlitAlphaRect", [](KGraphic &g) { g.blitAlphaRect(0, 0, 40, 38, 600, 442); }, {600, 442, 640, 480}, same},
    {"BlitAlphaRectBothFlips", [](KGraphic &g) { g.blitAlphaRect(0, 0, 40, 38, 100, 50, true, true); },
     {100, 50, 140, 88}, turned},
    {"FxAtRest", [](KGraphic &g) { g.blitAlphaRectFx(0, 0, 40, 38, 100, 50, 0, 1, 1); }, {100, 50, 140, 88}, same},
    {"FxFlipH", [](KGraphic &g) { g.blitAlphaRectFx(0, 0, 40, 38, 100, 50, 0, 1, 1, true, false); },
     {100, 50, 140, 88}, mirrorX},
    {"Stretch", [](KGraphic &g) { g.stretchAlphaRect(0, 0, 40, 38, 100, 50, 140, 88); }, {100, 50, 140, 88}, same},
    {"StretchSwappedX", [](KGraphic &g) { g.stretchAlphaRect(0, 0, 40, 38, 140, 50, 100, 88); }, {100, 50, 140, 88},
     mirrorX},
    {"StretchSwappedY", [](KGraphic &g) { g.stretchAlphaRect(0, 0, 40, 38, 100, 88, 140, 50); }, {100, 50, 140, 88},
     mirrorY},
    {"StretchSwappedBoth", [](KGraphic &g) { g.stretchAlphaRect(0, 0, 40, 38, 140, 88, 100, 50); },
     {100, 50, 140, 88}, turned},
    {"StretchDoubled", [](KGraphic &g) { g.stretchAlphaRect(0, 0, 20, 19, 100, 50, 140, 88); }, {100, 50, 140, 88},
     [](int i, int j) { return std::array<int, 2>{i / 2, j / 2}; }},
    // A fractional screen y is rounded up.
    {"StretchFractionalY", [](KGraphic &g) { g.stretchAlphaRect(0, 0, 40, 38, 100, 50.5f, 140, 88.5f); },
     {100, 51, 140, 89}, same},
    // The world view moves x right and y up (y-up units), then turns and
    // zooms about the screen's centre.
    {"WorldViewMoved",
     [](KGraphic &g) {
         // With y up, 10 units lift the box from 50 to 40 on the screen, while x goes from 100 to
         // 110.
         KGraphic::setWorldView(10, 10, 0, 1, false);
         g.blitRect(0, 0, 40, 38, 100, 50);
     },
     {110, 40, 150, 78}, same},
    {"WorldViewTurned",
     [](KGraphic &g) {
         // A half turn about (320, 240) sends x to 640 - x and y to 480 - y. Columns 100 to 140
         // become 500 to 540 and rows 50 to 88 become 392 to 430.
         KGraphic::setWorldView(0, 0, 180, 1, false);
         g.blitRect(0, 0, 40, 38, 100, 50);
     },
     {500, 392, 540, 430}, turned},
    // A quarter turn counter-clockwise about (320, 240): the picture's
    // top-left corner ends bottom-left.
    {"WorldViewQuarterTurn",
     [](KGraphic &g) {
         // The corner (100, 50) lies 220 left of and 190 above the centre; turned, it lies 190
         // left and 220 below, at (130, 460). The 40 by 38 box becomes 38 wide and 40 high.
         KGraphic::setWorldView(0, 0, 90, 1, false);
         g.blitRect(0, 0, 40, 38, 100, 50);
     },
     {130, 420, 168, 460}, [](int i, int j) { return std::array<int, 2>{39 - j, i}; }},
    {"WorldViewZoomed",
     [](KGraphic &g) {
         // Distances from the centre double: left is 320 - 2 * 20 = 280 and top 240 - 2 * 20 =
         // 200, with a size of 80 by 76.
         KGraphic::setWorldView(0, 0, 0, 2, false);
         g.blitRect(0, 0, 40, 38, 300, 220);
     },
     {280, 200, 360, 276}, [](int i, int j) { return std::array<int, 2>{i / 2, j / 2}; }},
};
// clang-format on

class Placement : public GameScreenTest {};

TEST_P(Placement, EachOperationPutsEveryPixelWhereItBelongs) {
    // The largest code is 63 * 4 = 252, which fits a byte, so no two pixels of the sheet share a
    // colour and a shift by a single pixel is noticed.
    auto sheet = picture(64, 64, 24, coded);
    for (const sPlacement &c : kPlacements) {
        SCOPED_TRACE(c.name);
        clearScreen(0, 0, 0);
        c.draw(*sheet);
        // The constructor reads the back buffer, so the frame has to be created after the drawing.
        const sFrame frame;
        const sBox b = c.box;
        // A margin of four pixels around the box catches edges that spill over. It is cut at the
        // screen's sides, since sFrame::at does not check its range: the box ending at (640, 480)
        // gets no margin there.
        EXPECT_TRUE(matches(frame, std::max(b.left - 4, 0), std::max(b.top - 4, 0), std::min(b.right + 4, 640),
                            std::min(b.bottom + 4, 480), [&](int x, int y) {
                                // This must come before the source lookup, because an offset
                                // outside the box would name a pixel the operation never drew.
                                if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return kBlack;
                                const auto s = c.source(x - b.left, y - b.top);
                                return coded(s[0], s[1]);
                            }));
        // The world view cases leave the view changed; it is put back here for all of them.
        KGraphic::setDefaultWorldView();
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, Placement, ZIMBREL_ALL_SCREENS);

// Turning and zooming about the centre. The picture is 20 by 40, its top
// quarter red and the rest green, drawn with its top-left corner at (100, 100):
// its centre is (110, 120).
struct sTurn {
    const char *name;
    // Angles are in degrees, and a positive one turns counter-clockwise: at 90 the red top ends on
    // the left.
    float angle, zoom, alpha;
    sBox box;
    // Where the red quarter lands. The box alone could not tell a turn by 90 from one by -90.
    sBox red;
    float grow = 0; // added to the source rectangle's width and height
};

// The centre (110, 120) stays put in each visible case. DoubleSizeLyingFlat is 40 by 80 turned to
// 80 by 40, so it spans 70 to 150 and 100 to 140, and its red quarter is the leftmost 20 columns.
const sTurn kTurns[] = {
    {"AtRest", 0, 1, 1, {100, 100, 120, 140}, {100, 100, 120, 110}},
    {"QuarterTurnLiesFlatTopToTheLeft", 90, 1, 1, {90, 110, 130, 130}, {90, 110, 100, 130}},
    {"QuarterTurnClockwise", -90, 1, 1, {90, 110, 130, 130}, {120, 110, 130, 130}},
    {"HalfTurn", 180, 1, 1, {100, 100, 120, 140}, {100, 130, 120, 140}},
    {"DoubleSize", 0, 2, 1, {90, 80, 130, 160}, {90, 80, 130, 100}},
    {"DoubleSizeLyingFlat", 90, 2, 1, {70, 100, 150, 140}, {70, 100, 90, 140}},
    {"HalfSize", 0, 0.5f, 1, {105, 110, 115, 130}, {105, 110, 115, 115}},
    // Edges are whole pixels: 20.9 by 40.9 source pixels draw 20 by 40.
    {"FractionalSourceWholePixels", 0, 1, 1, {100, 100, 120, 140}, {100, 100, 120, 110}, 0.9f},
    {"Transparent", 0, 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"NegativeAlpha", 0, 1, -0.5f, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"ZeroZoom", 30, 0, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

class Turning : public GameScreenTest {};

TEST_P(Turning, TurnsAndZoomsAboutTheCentre) {
    auto tall = picture(20, 40, 24, [](int, int y) { return y < 10 ? kRed : kGreen; });
    for (const sTurn &c : kTurns) {
        SCOPED_TRACE(c.name);
        clearScreen(0, 0, 0);
        tall->blitAlphaRectFx(0, 0, 20 + c.grow, 40 + c.grow, 100, 100, c.angle, c.zoom, c.alpha);
        const sFrame frame;
        // Searches the whole screen, so stray pixels far from the picture count too. For the
        // invisible cases this is the check that matters, as the comparison below then runs over
        // an empty box.
        EXPECT_EQ(drawnBox(frame), c.box);
        const sBox b = c.box, r = c.red;
        EXPECT_TRUE(matches(frame, b.left, b.top, b.right, b.bottom, [&](int x, int y) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? kRed : kGreen;
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, Turning, ZIMBREL_ALL_SCREENS);

// blitAlphaRect skips a quad only when it cannot touch the screen. The world
// view shifts the screen so that a quad just outside it, still drawn, shows.
struct sEdge {
    const char *name;
    // The top-left corner of the 20 by 20 quad before the world view moves it; the skipping goes
    // by this position.
    int16_t dx, dy;
    float viewX, viewY;
    sBox box;
};

// At x = 640 the quad just touches the edge and is drawn; the view moves it to 630, where ten
// columns show. At 641 it would show from 631 if it were drawn, so an empty screen proves that it
// was skipped.
const sEdge kEdges[] = {
    {"AtTheRightEdge", 640, 100, -10, 0, {630, 100, 640, 120}},  {"PastTheRightEdge", 641, 100, -10, 0, {0, 0, 0, 0}},
    {"AtTheBottomEdge", 100, 480, 0, 10, {100, 470, 120, 480}},  {"PastTheBottomEdge", 100, 481, 0, 10, {0, 0, 0, 0}},
    {"EndingAtTheLeftEdge", -20, 100, 10, 0, {0, 100, 10, 120}}, {"PastTheLeftEdge", -21, 100, 10, 0, {0, 0, 0, 0}},
    {"EndingAtTheTopEdge", 100, -20, 0, -10, {100, 0, 120, 10}}, {"PastTheTopEdge", 100, -21, 0, -10, {0, 0, 0, 0}},
};

class OffScreen : public GameScreenTest {};

TEST_P(OffScreen, SkipsOnlyQuadsThatCannotTouchTheScreen) {
    auto white = picture(20, 20, 24, [](int, int) { return kWhite; });
    for (const sEdge &c : kEdges) {
        SCOPED_TRACE(c.name);
        clearScreen(0, 0, 0);
        // Has to follow clearScreen, which sets the view back to rest.
        KGraphic::setWorldView(c.viewX, c.viewY, 0, 1, false);
        white->blitAlphaRect(0, 0, 20, 20, c.dx, c.dy);
        const sFrame frame;
        EXPECT_EQ(drawnBox(frame), c.box);
        EXPECT_TRUE(matches(frame, c.box.left, c.box.top, c.box.right, c.box.bottom, [](int, int) { return kWhite; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, OffScreen, ZIMBREL_ALL_SCREENS);

// Colour and blending: a 16 by 16 patch drawn over a grey or black ground.
struct sBlend {
    const char *name;
    sRGBA texel;
    // Passed to loadPicture as its alpha argument. When false, even a texel with alpha 0 is
    // expected to draw opaque.
    bool alphaInTexture;
    // The grey level of the ground from 0 to 1, used for red, green and blue alike.
    float ground;
    std::function<void(KGraphic &)> draw;
    sRGBA result;
};

// Blue in the first case: 40 * 128/255 is about 20.1 and 100 * 127/255 about 49.8, together 69.9,
// so 70 is expected.
const sBlend kBlends[] = {
    // 200 * 128/255 + 100 * 127/255, and so on.
    {"OrdinaryAlpha",
     {200, 0, 40, 128},
     true,
     100 / 255.f,
     [](KGraphic &g) { g.blitAlphaRect(0, 0, 16, 16, 200, 200); },
     {150, 50, 70, 255}},
    {"AdditiveOnce",
     {50, 40, 30, 255},
     true,
     0,
     [](KGraphic &g) {
         // False selects additive blending for this surface: the texel is added to the ground
         // instead of replacing part of it.
         g.setAlphaMode(false);
         g.blitAlphaRect(0, 0, 16, 16, 200, 200);
     },
     {50, 40, 30, 255}},
    {"AdditiveTwiceBrightensTwice",
     {50, 40, 30, 255},
     true,
     0,
     [](KGraphic &g) {
         g.setAlphaMode(false);
         g.blitAlphaRect(0, 0, 16, 16, 200, 200);
         // The second pass tells adding from replacing: red goes from 50 to 100, where ordinary
         // blending of an opaque texel would leave it at 50.
         g.blitAlphaRect(0, 0, 16, 16, 200, 200);
     },
     {100, 80, 60, 255}},
    {"AdditiveWeightedByAlpha",
     {200, 100, 0, 128},
     true,
     100 / 255.f,
     [](KGraphic &g) {
         // Alpha scales what is added but does not weaken the ground: red is 200 * 128/255 + 100,
         // about 200, and blue stays at 100.
         g.setAlphaMode(false);
         g.blitAlphaRect(0, 0, 16, 16, 200, 200);
     },
     {200, 150, 100, 255}},
    {"BlitRectIgnoresAlpha",
     {200, 0, 40, 0},
     true,
     100 / 255.f,
     [](KGraphic &g) { g.blitRect(0, 0, 16, 16, 200, 200); },
     {200, 0, 40, 255}},
    {"TextureWithoutAlphaIsOpaque",
     {200, 0, 40, 0},
     false,
     100 / 255.f,
     [](KGraphic &g) { g.blitAlphaRect(0, 0, 16, 16, 200, 200); },
     {200, 0, 40, 255}},
    {"FxAlphaHalf",
     {200, 0, 40, 255},
     true,
     100 / 255.f,
     [](KGraphic &g) { g.blitAlphaRectFx(0, 0, 16, 16, 200, 200, 0, 1, 0.5f); },
     {150, 50, 70, 255}},
    {"FxAlphaAboveOneActsAsOne",
     {200, 0, 40, 255},
     true,
     100 / 255.f,
     [](KGraphic &g) { g.blitAlphaRectFx(0, 0, 16, 16, 200, 200, 0, 1, 3); },
     {200, 0, 40, 255}},
    // The water's way: half opacity for a run of stretches, then opaque again.
    {"BlitColourHalfThenWhite",
     {200, 0, 40, 255},
     true,
     100 / 255.f,
     [](KGraphic &g) {
         KGraphic::setBlitColor(1, 1, 1, 0.5f);
         g.stretchAlphaRect(0, 0, 16, 16, 200, 200, 216, 216);
         // The blit colour belongs to KGraphic as a whole, not to this surface, and SetUp does not
         // reset it. Without this line later drawing would stay half transparent.
         KGraphic::setBlitColor(1, 1, 1, 1);
     },
     {150, 50, 70, 255}},
};

class Blending : public GameScreenTest {};

TEST_P(Blending, CombinesWithTheScreenByTheSurfacesMode) {
    for (const sBlend &c : kBlends) {
        SCOPED_TRACE(c.name);
        // Each case loads its own surface, so an additive mode set by one case does not reach the
        // next.
        auto patch = picture(
            16, 16, 32, [&](int, int) { return c.texel; }, c.alphaInTexture);
        clearScreen(c.ground, c.ground, c.ground);
        c.draw(*patch);
        const sFrame frame;
        // One step of tolerance leaves room for rounding, as the blended values are seldom whole
        // numbers.
        EXPECT_TRUE(matches(
            frame, 200, 200, 216, 216, [&](int, int) { return c.result; }, 1));
        // Adding 0.5 rounds to the nearest step; plain truncation could turn 100 / 255.f * 255
        // into 99.
        const uint8_t ground = uint8_t(c.ground * 255 + 0.5f);
        // The patch covers 200 to 215 both ways, so these two pixels touch its corners from
        // outside and must keep the exact ground colour.
        EXPECT_EQ(frame.at(199, 199), (sRGBA{ground, ground, ground, 255}));
        EXPECT_EQ(frame.at(216, 216), (sRGBA{ground, ground, ground, 255}));
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, Blending, ZIMBREL_ALL_SCREENS);

class Drawing : public GameScreenTest {};

TEST_P(Drawing, AnEmptySurfaceDrawsNothing) {
    KGraphic empty;
    // On a grey ground both black and white pixels drawn by mistake would show.
    clearScreen(0.5f, 0.5f, 0.5f);
    const sFrame before;
    empty.blitRect(0, 0, 40, 38, 100, 50);
    empty.blitAlphaRect(0, 0, 40, 38, 100, 50);
    empty.blitAlphaRectFx(0, 0, 40, 38, 100, 50, 30, 2, 1);
    empty.stretchAlphaRect(0, 0, 40, 38, 100, 50, 300, 300);
    EXPECT_TRUE(sFrame() == before);
    // Freeing a surface that never held a picture, and freeing it again, must do no harm; the test
    // just has to get through both calls.
    empty.freePicture();
    empty.freePicture();
}

TEST_P(Drawing, GrabThenBlitReproducesTheFrame) {
    auto sheet = picture(64, 64, 24, coded);
    // Alpha changes from row to row and blue from column to column, which gives the frame many
    // different blended values.
    auto glow = picture(16, 16, 32, [](int x, int y) { return sRGBA{90, 60, uint8_t(x * 16), uint8_t(y * 16)}; });
    glow->setAlphaMode(false);
    clearScreen(0.2f, 0.4f, 0.6f);
    // Stays on while the copy is drawn too, so a full-size blit must be exact in this mode as
    // well. SetUp turns it off for the next test.
    KGraphic::setGraphicQuality(true);
    sheet->blitRect(0, 0, 64, 64, 0, 0);
    // 58 columns starting at x = 600 would reach 658, so the screen's right edge cuts this one.
    sheet->blitAlphaRect(3, 5, 61, 50, 600, 20, true, false);
    sheet->blitAlphaRectFx(0, 0, 64, 64, 300, 200, 33, 1.7f, 0.6f);
    glow->blitAlphaRect(0, 0, 16, 16, 310, 210);
    // Both pairs of screen coordinates run backwards, which mirrors the picture both ways.
    sheet->stretchAlphaRect(0, 0, 64, 64, 400, 470, 10, 300);
    const sFrame drawn;

    KGraphic copy;
    ASSERT_TRUE(copy.grabBackBuffer());
    EXPECT_EQ(copy.fimageWidth, 640);
    EXPECT_EQ(copy.fimageHeight, 480);
    // With power-of-two textures both sides are 1024, the height too, although 512 would hold 480
    // rows.
    EXPECT_EQ(copy._ftextureWIDTH, rectangles() ? 640 : 1024);
    EXPECT_EQ(copy._ftextureHEIGHT, rectangles() ? 480 : 1024);
    EXPECT_EQ(copy._pixels, nullptr);
    // Red replaces the whole scene first, so a pixel that the copy misses cannot pass for a
    // reproduced one.
    clearScreen(1, 0, 0);
    copy.blitRect(0, 0, 640, 480, 0, 0);
    EXPECT_TRUE(sFrame() == drawn);
}

// The fades grab the frame last presented: presenting keeps it.
TEST_P(Drawing, PresentingKeepsTheFrame) {
    auto sheet = picture(64, 64, 24, coded);
    clearScreen(0.2f, 0.4f, 0.6f);
    sheet->blitAlphaRectFx(0, 0, 64, 64, 300, 200, 33, 1.7f, 0.6f);
    const sFrame drawn;
    // OpenGL leaves the back buffer undefined after a plain buffer swap, so the frame's survival
    // is checked here and not taken for granted.
    KWindow::flipBackBuffer(false);
    // Compared before the grab as well, so that a failure shows whether presenting or grabbing
    // lost the frame.
    EXPECT_TRUE(sFrame() == drawn);
    KGraphic copy;
    ASSERT_TRUE(copy.grabBackBuffer());
    clearScreen(1, 0, 0);
    copy.blitRect(0, 0, 640, 480, 0, 0);
    EXPECT_TRUE(sFrame() == drawn);
}

INSTANTIATE_TEST_SUITE_P(Kit, Drawing, ZIMBREL_ALL_SCREENS);

} // namespace
