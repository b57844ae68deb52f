// The same scenes drawn by OpenGL and by the processor: every blit kind with
// every flip, turns and zooms, additive and tinted blits, stretches, the world
// view moved, turned and zoomed, a grabbed frame drawn back, a busy match frame
// and a menu frame, all with the game's own art or small pictures of their own.
// Both back ends must cover the same pixels, to the edge: no pixel drawn by one
// is left untouched by the other, but for a few where a turned edge passes a
// hair from a pixel's centre. Colours: all but a small share of the pixels are
// at most kTolerance apart in every channel, the rounding of the two blends;
// the others are where the two sample a zoomed or turned picture a texel apart
// (a centre near a texel's edge) and the outermost pixels of a smoothed
// picture stretched from its own border, which OpenGL's clamp blends with the
// transparent border a little more. Every scene is written to shots/same_picture.tga, OpenGL on
// the left, the processor in the middle and their difference, eight times
// brighter, on the right, for a person to look at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/render.h"
#include "frontend/frame.h"
#include "frontend/settings.h"
#include "kit/KGraphic.h"
#include "kit/KSound.h"
#include "match/game.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/random.h"
#include "match/scenery.h"
#include "tests/kit_graphic/GameScreen.h"
#include "tests/match/BusyMoment.h"
#include "tests/match/MatchArt.h"

// What the shell provides; the menu's frame brings the match's two sounds.
KSound *snd_theMusic = new KSound;

namespace {

constexpr int kTolerance = 6;
constexpr int kEdgeHairs = 8;
constexpr double kShareBeyond = 0.02;
constexpr double kMeanDifference = 1.0;

// The pictures of one back end: small ones of the test's own and the game's art.
struct sPictures {
    std::unique_ptr<KGraphic> coded, ball, glow;
};

sRGBA Coded(int x, int y) { return {uint8_t(x * 4), uint8_t(y * 4), uint8_t(200 - x - y), 255}; }

// A soft-edged ball in a gradient, its alpha falling off towards the rim.
sRGBA Ball(int x, int y) {
    const double d = std::hypot(x - 23.5, y - 23.5) / 24.0;
    const double alpha = std::clamp((1.0 - d) * 3.0, 0.0, 1.0);
    return {uint8_t(40 + x * 4), uint8_t(220 - y * 3), uint8_t(90 + (x ^ y)), uint8_t(alpha * 255)};
}

sRGBA Glow(int x, int y) {
    const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
    return {90, 60, 30, uint8_t(std::clamp(1.0 - d, 0.0, 1.0) * 255)};
}

KGraphic *GamePicture(const std::string &name) {
    auto *g = new KGraphic;
    g->loadPicture((std::string(ZIMBREL_TEST_DATA) + "/" + name).c_str(), true, false, true);
    return g;
}

void Place(CPlayer &board, int32_t column, int32_t row, int8_t type, int32_t color, int32_t anim) {
    sCritter &cell = board._critters[row * GRID_COLUMNS + column];
    cell = {};
    cell.type = type;
    cell.color = color;
    cell.anim = cell.minAnim = cell.maxAnim = anim;
}

// A busy water-mode moment: well-filled wells, water, sparks, banners, stars.
void MatchFrame() {
    // The water's phases and the wobbles are drawn at random: the same draws on both.
    RandomSeed(16);
    EffectRandomSeed(16);
    completeSettings = {7, 9, 2, 4, 2, 2, 0};
    gCurrentLevel = 3;
    realSkinNumber = 2;
    EXPECT_TRUE(LoadMatchArt(ZIMBREL_TEST_DATA, realSkinNumber, 2));
    critterDistributor.Reset();
    for (int side = 0; side < 2; ++side) {
        CPlayer &board = player[side];
        board.setGameMode(GAMEMODE_WATER);
        board.ResetGame();
        board.SetWaterLevel(0.0f);
        board.InitVictories();
        board.ResetScore();
        for (int row = 5; row < GRID_ROWS; ++row) {
            for (int column = 0; column < GRID_COLUMNS; ++column) {
                if ((row + column + side) % 5 == 0) continue;
                Place(board, column, row, (row + column) % 3 ? CRITTER_SPONGE : CRITTER_DROP, (row * 3 + column) % 5,
                      (row + column) % 4);
            }
        }
        DressBusyMoment(board, side);
    }
    player1Stars[1] = player2Stars[1] = 1.0f;
    PrerenderBackGround();
    RenderGame();
    FreeMatchArt();
}

// The main menu at rest with its second button swelling under the pointer.
void MenuFrame() {
    RandomSeed(16);
    EffectRandomSeed(16);
    KGraphic::setGraphicQuality(false);
    surf_menu = GamePicture("gfx/mainscreen.tga");
    KGraphic::setGraphicQuality(true);
    surf_elements = GamePicture("gfx/crops.tga");
    KGraphic::setDefaultWorldView();
    gLogoy = 0;
    gDecaloScroll = 0;
    gYear = 2026;
    menuMain[1].sine = 1.2f;
    DisplayBackground();
    DisplayYear();
    DisplayMainButtons();
    DisplayMouse();
    menuMain[1].sine = 0;
    delete surf_menu;
    delete surf_elements;
    surf_menu = surf_elements = nullptr;
}

struct sScene {
    const char *name;
    std::function<void(sPictures &)> draw;
};

const sScene kScenes[] = {
    {"opaque and blended blits with every flip",
     [](sPictures &p) {
         for (int f = 0; f < 4; ++f) {
             p.coded->blitRect(0, 0, 40, 38, int16_t(20 + 60 * f), 20, f & 1, f & 2);
             p.ball->blitRect(0, 0, 48, 48, int16_t(20 + 60 * f), 80, f & 1, f & 2);
             p.ball->blitAlphaRect(0, 0, 48, 48, int16_t(300 + 60 * f), 80, f & 1, f & 2);
             p.coded->blitAlphaRect(8, 4, 60, 50, int16_t(300 + 60 * f), 20, f & 1, f & 2);
         }
         // Partly off the screen, and a source of fractional size.
         p.ball->blitAlphaRect(0, 0, 48, 48, 620, 460);
         p.ball->blitAlphaRect(0, 0, 48, 48, -30, -20);
         p.coded->blitAlphaRect(0.5f, 0.5f, 40.5f, 38.5f, 100, 200);
     }},
    {"turns at 0, 90, 180 and 45 degrees, zooms 0.5, 1 and 2, both filterings",
     [](sPictures &p) {
         const float angles[] = {0, 90, 180, 45};
         const float zooms[] = {0.5f, 1, 2};
         for (int a = 0; a < 4; ++a) {
             for (int z = 0; z < 3; ++z) {
                 const int16_t x = int16_t(40 + a * 150), y = int16_t(40 + z * 150);
                 p.coded->blitAlphaRectFx(0, 0, 40, 38, x, y, angles[a], zooms[z], 1, a == 1, z == 2);
                 p.ball->blitAlphaRectFx(0, 0, 48, 48, int16_t(x + 50), int16_t(y + 50), angles[a], zooms[z], 0.8f);
             }
         }
     }},
    {"additive light, tints and faded blits",
     [](sPictures &p) {
         p.coded->blitRect(0, 0, 64, 64, 100, 100);
         p.glow->setAlphaMode(false);
         p.glow->blitAlphaRect(0, 0, 32, 32, 110, 110);
         p.glow->blitAlphaRect(0, 0, 32, 32, 110, 110);
         p.glow->blitAlphaRectFx(0, 0, 32, 32, 200, 100, 30, 2, 0.7f);
         p.glow->setAlphaMode(true);
         KGraphic::setBlitColor(1, 1, 1, 0.5f);
         p.ball->stretchAlphaRect(0, 0, 48, 48, 300, 100, 400, 200);
         KGraphic::setBlitColor(1, 0.5f, 0.25f, 0.75f);
         p.ball->stretchAlphaRect(0, 0, 48, 48, 420, 100, 520, 200);
         p.coded->blitRect(0, 0, 64, 64, 420, 250);
         KGraphic::setBlitColor(1, 1, 1, 1);
         p.ball->blitAlphaRectFx(0, 0, 48, 48, 100, 300, 0, 1, 0.3f);
         p.ball->blitAlphaRectFx(0, 0, 48, 48, 200, 300, 0, 1, 3);
     }},
    {"stretches, swapped corners and fractional edges",
     [](sPictures &p) {
         p.coded->stretchAlphaRect(0, 0, 40, 38, 20, 20, 140, 78);
         p.coded->stretchAlphaRect(0, 0, 40, 38, 300, 20, 160, 100);
         p.coded->stretchAlphaRect(0, 0, 40, 38, 320, 120, 340, 300);
         p.ball->stretchAlphaRect(0, 0, 48, 48, 20.5f, 200.5f, 200.25f, 260.75f);
         // The water's way: one-pixel strips every other column.
         KGraphic::setBlitColor(1, 1, 1, 0.5f);
         for (int i = 0; i < 100; i += 2) {
             p.coded->stretchAlphaRect(float(i % 60), 0, float(i % 60 + 2), 60, float(400 + i),
                                       300.0f + 10 * std::sin(i * 0.1f), float(401 + i), 440);
         }
         KGraphic::setBlitColor(1, 1, 1, 1);
     }},
    {"world view moved",
     [](sPictures &p) {
         KGraphic::setWorldView(37, -21, 0, 1, false);
         p.coded->blitRect(0, 0, 64, 64, 100, 100);
         p.ball->blitAlphaRectFx(0, 0, 48, 48, 300, 200, 20, 1.5f, 1);
     }},
    {"world view turned",
     [](sPictures &p) {
         KGraphic::setWorldView(0, 0, 30, 1, false);
         p.coded->blitRect(0, 0, 64, 64, 100, 100);
         p.ball->blitAlphaRect(0, 0, 48, 48, 400, 300, true, false);
         p.coded->stretchAlphaRect(0, 0, 40, 38, 300, 50, 420, 120);
     }},
    {"world view zoomed",
     [](sPictures &p) {
         KGraphic::setWorldView(0, 0, 0, 1.5f, false);
         p.coded->blitRect(0, 0, 64, 64, 250, 180);
         p.ball->blitAlphaRect(0, 0, 48, 48, 350, 250);
         KGraphic::setWorldView(10, 10, -15, 0.5f, false);
         p.coded->blitRect(0, 0, 64, 64, 100, 100);
     }},
    {"a grabbed frame drawn back faded and zoomed",
     [](sPictures &p) {
         p.coded->stretchAlphaRect(0, 0, 64, 64, 0, 0, 640, 480);
         p.ball->blitAlphaRect(0, 0, 48, 48, 300, 200);
         KGraphic copy;
         ASSERT_TRUE(copy.grabBackBuffer());
         KGraphic::setDefaultWorldView();
         KGraphic::setWorldView(0, 0, 0, 1, true);
         copy.blitAlphaRectFx(0, 0, 640, 480, 0, 0, 10, 0.8f, 0.6f);
     }},
    {"a busy match frame", [](sPictures &) { MatchFrame(); }},
    {"a menu frame", [](sPictures &) { MenuFrame(); }},
};

using tFrames = std::vector<std::vector<sRGBA>>;

// Every scene on one back end, each on a ground of its own colour.
tFrames DrawScenes(ENUM_RENDERER renderer) {
    selectBackEnd(renderer);
    KGraphic::setScreenSize(640, 480, 16);
    sPictures p;
    KGraphic::setGraphicQuality(false);
    auto load = [](const char *name, int size, int bits, const tPixelFn &pixel) {
        const std::string path = std::string("shots/") + name + ".tga";
        writeTarga(path, size, size, bits, pixel);
        auto g = std::make_unique<KGraphic>();
        EXPECT_TRUE(g->loadPicture(path.c_str(), true, false, true));
        return g;
    };
    p.coded = load("coded", 64, 24, Coded);
    KGraphic::setGraphicQuality(true);
    p.ball = load("ball", 48, 32, Ball);
    p.glow = load("glow", 32, 32, Glow);
    tFrames frames;
    for (const sScene &scene : kScenes) {
        KGraphic::setClearColor(0.07f, 0.13f, 0.2f, 1);
        KGraphic::setWorldView(0, 0, 0, 1, true);
        scene.draw(p);
        KGraphic::setDefaultWorldView();
        std::vector<sRGBA> frame(640 * 480);
        KGraphic::readBackBuffer(reinterpret_cast<unsigned char *>(frame.data()));
        frames.push_back(std::move(frame));
    }
    selectBackEnd(RENDERER_OPENGL);
    return frames;
}

int Difference(sRGBA a, sRGBA b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST(SamePicture, BothBackEndsDrawEverySceneAlike) {
    ASSERT_TRUE(openGameScreen());
    mkdir("shots", 0755);
    const tFrames gl = DrawScenes(RENDERER_OPENGL);
    const tFrames processor = DrawScenes(RENDERER_PROCESSOR);
    ASSERT_EQ(gl.size(), processor.size());

    const int rows = int(gl.size());
    writeTarga("shots/same_picture.tga", 3 * 640, rows * 480, 24, [&](int x, int y) {
        const size_t scene = size_t(y / 480), i = size_t(y % 480) * 640 + size_t(x % 640);
        if (x < 640) return gl[scene][i];
        if (x < 1280) return processor[scene][i];
        const uint8_t d = uint8_t(std::min(255, Difference(gl[scene][i], processor[scene][i]) * 8));
        return sRGBA{d, d, d, 255};
    });
    for (size_t s = 0; s < gl.size(); ++s) {
        SCOPED_TRACE(kScenes[s].name);
        const sRGBA ground = gl[s][0];
        int beyond = 0, uncovered = 0;
        double sum = 0;
        for (size_t i = 0; i < gl[s].size(); ++i) {
            const sRGBA a = gl[s][i], b = processor[s][i];
            const int d = Difference(a, b);
            beyond += d > kTolerance;
            sum += d;
            // Drawn by one, not touched by the other.
            uncovered += (a == ground && Difference(b, ground) > 16) || (b == ground && Difference(a, ground) > 16);
        }
        const double pixels = double(gl[s].size());
        EXPECT_LE(uncovered, kEdgeHairs);
        EXPECT_LE(beyond / pixels, kShareBeyond) << beyond << " pixels differ by more than " << kTolerance;
        EXPECT_LE(sum / pixels, kMeanDifference);
    }
}

} // namespace
