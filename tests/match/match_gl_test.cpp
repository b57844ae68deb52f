// Match frames drawn by the real kit with the game's own art, read back pixel by
// pixel: each piece lands where it belongs and nowhere else. Every frame is also
// written to shots/ beside the test for a person to look at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "board/render.h"
#include "frontend/settings.h"
#include "kit/KGraphic.h"
#include "match/game.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/scenery.h"
#include "tests/kit_graphic/GameScreen.h"

namespace {

struct sArea {
    int x0, y0, x1, y1;
};

// How many pixels of the area differ between two frames by more than a little.
int Changed(const sFrame &a, const sFrame &b, const sArea &r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const sRGBA p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
        }
    return n;
}

int ChangedOutside(const sFrame &a, const sFrame &b, const sArea &r) {
    return Changed(a, b, {0, 0, 640, 480}) - Changed(a, b, r);
}

KGraphic *Picture(const std::string &name) {
    KGraphic *g = new KGraphic;
    g->loadPicture((std::string(ZIMBREL_TEST_DATA) + "/" + name).c_str(), true, false, true);
    return g;
}

class MatchFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openGameScreen());
        mkdir("shots", 0755);
        completeSettings = {7, 9, 2, 4, 0, 1, 0};
        gCurrentLevel = 1;
        Scenery(0);
    }
    void TearDown() override {
        for (KGraphic **p : {&surf_sprites, &surf_bitmapMain, &surf_tileDefond, &surf_renderedBackground,
                             &surf_player[0], &surf_player[1]}) {
            delete *p;
            *p = nullptr;
        }
    }

    // Loads the pictures of a scenery and resets both boards for a round in a mode.
    void Scenery(int32_t skin, int8_t mode = GAMEMODE_BLOB) {
        TearDown();
        realSkinNumber = skin;
        surf_bitmapMain = Picture("gfx/panel" + std::to_string(skin / 2 + 1) + ".tga");
        surf_tileDefond = Picture("gfx/tile" + std::to_string(skin + 1) + ".tga");
        surf_sprites = Picture("gfx/megaplanche.tga");
        surf_player[0] = Picture("gfx/you.tga");
        surf_player[1] = Picture("gfx/cpu1.tga");
        critterDistributor.Reset();
        // The pair the preview shows, made as the match makes it before drawing.
        critterDistributor.AddCritters(mode);
        for (CPlayer &board : player) {
            board.ResetGame();
            board.setGameMode(mode);
            board.SetWaterLevel(0.0f);
            board.InitVictories();
            board.ResetScore();
            board.AnimateWater();
        }
        MakePreviewPairs();
        PrerenderBackGround();
    }

    // One match frame as the frame loop draws it, saved under its name.
    static sFrame Frame(const std::string &name) {
        RenderGame();
        sFrame frame;
        writeTarga("shots/" + name + ".tga", 640, 480, 24, [&](int x, int y) { return frame.at(x, y); });
        return frame;
    }

    static void Place(CPlayer &board, int32_t column, int32_t row, int8_t type, int32_t color, int32_t anim) {
        sCritter &cell = board._critters[row * GRID_COLUMNS + column];
        cell = {};
        cell.type = type;
        cell.color = color;
        cell.anim = cell.minAnim = cell.maxAnim = anim;
    }
};

// A critter shows in its cell of the right well and changes nothing else.
TEST_F(MatchFrames, CritterShowsInItsCellOnly) {
    const struct {
        int8_t mode;
        int8_t type;
        int32_t anim;
        const char *name;
    } modes[] = {{GAMEMODE_BLOB, CRITTER_BLOB, 110, "blob"},
                 {GAMEMODE_ANIMALS, CRITTER_ANIMAL, 185, "animals"},
                 {GAMEMODE_WATER, CRITTER_DROP, 4, "water"}};
    for (const auto &m : modes) {
        Scenery(2, m.mode);
        const sFrame empty = Frame(std::string("empty_") + m.name);
        Place(player[1], 4, 9, m.type, 1, m.anim);
        const sFrame with = Frame(std::string("critter_") + m.name);
        // Column 4 starts at x 380 + 160 - 1; row 9 at y 23 + 342, or floats on the water.
        int top = 23 + 9 * 38;
        if (m.mode == GAMEMODE_WATER) top = static_cast<int>(9 * 38 - (300 - player[1]._waterSine[160]) - 114);
        const sArea cell{539, top, 539 + 40, top + 38};
        EXPECT_GT(Changed(empty, with, cell), 300) << m.name;
        EXPECT_EQ(ChangedOutside(empty, with, cell), 0) << m.name;
    }
}

// The next pairs sit between the wells, the scores at the bottom, the level and the
// faces in the middle column.
TEST_F(MatchFrames, PreviewScoreboardAndFacesInTheMiddle) {
    const sFrame frame = Frame("scoreboard");
    KGraphic::setWorldView(0, 0, 0, 1, true);
    surf_renderedBackground->blitRect(0, 0, 640, 480, 0, 0);
    const sFrame background;
    const sArea drawn[] = {
        {270, 63, 310, 139}, {330, 63, 370, 139}, {242, 445, 261, 471}, {600, 445, 619, 471}, {313, 168, 328, 194}};
    // Two pairs, the scores "0" and "0", the level "1"; nothing else on the background.
    const int least[] = {600, 600, 40, 40, 40};
    int inside = 0;
    for (int i = 0; i < 5; ++i) {
        const int n = Changed(background, frame, drawn[i]);
        EXPECT_GT(n, least[i]) << i;
        inside += n;
    }
    EXPECT_EQ(Changed(background, frame, {0, 0, 640, 480}), inside);
}

// Skins of either parity draw their own panel screen.
TEST_F(MatchFrames, EvenAndOddSceneriesDiffer) {
    Scenery(4);
    const sFrame even = Frame("scenery_4");
    Scenery(5);
    const sFrame odd = Frame("scenery_5");
    EXPECT_GT(Changed(even, odd, {0, 0, 640, 20}), 5000);
    EXPECT_GT(Changed(even, odd, {261, 20, 380, 440}), 5000);
}

TEST_F(MatchFrames, HighWaterFillsTheWellFromItsSurface) {
    Scenery(0, GAMEMODE_WATER);
    const sFrame low = Frame("water_low");
    player[0].AddWater(100);
    for (int i = 0; i < 90; ++i) player[0].AnimateWater();
    const sFrame high = Frame("water_high");
    // The surface rides near y 130: water above the old surface, none above the new.
    EXPECT_GT(Changed(low, high, {20, 160, 260, 380}), 20000);
    EXPECT_EQ(Changed(low, high, {20, 20, 260, 100}), 0);
    EXPECT_EQ(ChangedOutside(low, high, {20, 100, 261, 441}), 0);
}

TEST_F(MatchFrames, ChainBannerOverTheWell) {
    const sFrame before = Frame("banner_none");
    player[0].Show().banners[1] = {0.98f, 0.02f};
    const sFrame banner = Frame("banner_yippee");
    // A pixel of margin: the faded copy is placed about its centre, half a pixel off.
    const sArea where{29, 149, 30 + 227 + 1, 150 + 77 + 1};
    EXPECT_GT(Changed(before, banner, where), 3000);
    EXPECT_EQ(ChangedOutside(before, banner, where), 0);
}

} // namespace
