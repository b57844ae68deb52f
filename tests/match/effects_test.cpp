// Sparks, combo banners, the countdown, and the pause, win and lose signs.
#include "tests/match/match_fixture.h"

#include "match/boardshow.h"
#include "match/rules/random.h"

namespace {

using EffectsTest = MatchTest;

// Reads whatever has gathered in fake::pending, so a test that draws more than once empties that
// list before each draw it wants to judge alone.
std::vector<fake::sBlit> PanelBlits() { return fake::BlitsOn(fake::pending, surf_bitmapMain); }

TEST_F(EffectsTest, SparkParticlesAreHalfSizeCopiesDrawnWhileOnScreen) {
    // Only slot 0 is filled, and it is cleared first so that no speed or position from earlier use
    // remains.
    sSpark &spark = player[0].Show().sparks[0];
    spark = {};
    spark.alive = true;
    spark.alpha = 0.6f;
    spark.anim = 110;
    // On screen: x -40 to 639 and y -38 to 479, the particle's top-left corner.
    const float xs[6] = {-60, -61, 619, 620, 100, 100};
    const float ys[6] = {0, 0, -61, 0, 456, 457};
    for (int p = 0; p < 6; ++p) {
        spark.x[p] = xs[p];
        spark.y[p] = ys[p];
    }
    fake::pending = {};
    CPlayerTestAccess::Drawsparks(player[0], 20);
    const auto blits = fake::BlitsOn(fake::pending, surf_sprites);
    ASSERT_EQ(blits.size(), 3u);
    // Each particle lands at its own place plus (20, 23), 20 being the x passed in. The six form
    // three pairs, each one pixel either side of a limit: x -60 gives -40 and is drawn, -61 gives
    // -41 and is dropped; 619 gives 639, 620 gives 640; y 456 gives 479, 457 gives 480. Particle 2
    // also sits on the top limit, as -61 + 23 = -38.
    const float expected[3][2] = {{-40, 23}, {639, -38}, {120, 479}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blits[i].dx, expected[i][0]);
        EXPECT_EQ(blits[i].dy, expected[i][1]);
        EXPECT_EQ(blits[i].zoom, 0.5f);
        EXPECT_EQ(blits[i].alpha, 0.6f);
        EXPECT_EQ(blits[i].x1, TileLeft(110) + 1);
    }
}

// A burst starts 10 right of and 9 below its cell's corner (on a water board, where the
// floating stack shows that cell), flies off at speeds drawn from two raw random
// numbers used as radians, falls at 0.15 a frame per frame, and lives 100 updates. The
// rules give it out; what the board shows takes it and moves it on, and the rules free
// its place in the pool on the same update.
TEST_F(EffectsTest, BurstStartsAtItsCellFliesFallsAndFades) {
    // Row 10 starts a burst at 38 * 10 + 9 = 389 on the plain board. On the water board the same
    // cell is shown 163 higher, so the burst starts at 226.
    const struct {
        int8_t mode;
        float surface;
        float y;
    } cases[] = {{GAMEMODE_BLOB, 0.0f, 38 * 10 + 9}, {GAMEMODE_WATER, 250.5f, 38 * 10 + 9 - (49 + 114)}};
    CPlayer &board = player[0];
    // The rules' life count and the burst on show are separate states, so one update has to step
    // both; stepping only one would let the place in the pool and the picture end at different
    // times.
    const auto update = [&] {
        CPlayerTestAccess::Animatesparks(board);
        StepSparks(board.Show());
    };
    for (const auto &c : cases) {
        board.ResetGame();
        board.setGameMode(c.mode);
        board._waterSine[80] = c.surface;
        gMatch.bursts.clear();
        // The two numbers are read ahead, then the same seed is set again so that AddSpark draws
        // the same pair. The order matters: the first sets particle 0's sideways speed, the second
        // its upward speed.
        EffectRandomSeed(7);
        const float r1 = static_cast<float>(EffectRandomNext());
        const float r2 = static_cast<float>(EffectRandomNext());
        EffectRandomSeed(7);
        CPlayerTestAccess::AddSpark(board, 2, 10, 110);
        ASSERT_EQ(gMatch.bursts.size(), 1u);
        EXPECT_EQ(gMatch.bursts[0].side, 0);
        // Until this call the burst exists only in the gMatch.bursts queue; the board's own spark
        // slot can be checked only after it.
        ShowFrameOut(false);
        EXPECT_TRUE(gMatch.bursts.empty()) << "taken";
        const sSpark &spark = board.Show().sparks[0];
        ASSERT_TRUE(spark.alive);
        EXPECT_EQ(spark.anim, 110);
        EXPECT_EQ(spark.alpha, 1.0f);
        EXPECT_EQ(spark.x[5], 90.0f);
        EXPECT_EQ(spark.y[5], c.y) << int(c.mode);
        EXPECT_FLOAT_EQ(spark.speedx[0], 3.0f * std::cos(r1));
        EXPECT_FLOAT_EQ(spark.speedy[0], -2.0f - 3.0f * std::sin(r2));

        // Kept before the update, which moves the particle by the old speed and only then adds the
        // fall: y becomes c.y + vy, without the 0.15.
        const float vy = spark.speedy[0];
        update();
        EXPECT_FLOAT_EQ(spark.x[0], 90.0f + 3.0f * std::cos(r1));
        EXPECT_FLOAT_EQ(spark.y[0], c.y + vy);
        EXPECT_FLOAT_EQ(spark.speedy[0], vy + 0.15f);
        // One update has already run, so this loop brings the total to 100 with the burst still
        // alive; the next one, the 101st, ends it.
        for (int step = 2; step <= 100; ++step) update();
        EXPECT_TRUE(spark.alive);
        EXPECT_GT(board._sparkLife[0], 0.0f);
        update();
        EXPECT_FALSE(spark.alive);
        EXPECT_LE(board._sparkLife[0], 0.0f) << "the place frees as the burst dies";
    }
}

// The pool holds 66 bursts; a burst beyond them is dropped, and draws nothing.
TEST_F(EffectsTest, FullPoolIgnoresANewBurst) {
    gMatch.bursts.clear();
    // Walks the 6 by 11 grid one cell at a time: i = 65 gives column 5, row 10.
    for (int i = 0; i < GRID_CELLS; ++i) CPlayerTestAccess::AddSpark(player[1], i % 6, i / 6 % 11, 104);
    // Comparing the effects generator before and after shows that a refused burst uses up no
    // random number, so later effects stay the same as if it had never been asked for.
    const sRandomState before = GetRandomState();
    CPlayerTestAccess::AddSpark(player[1], 0, 0, 104);
    EXPECT_EQ(GetRandomState().effects, before.effects);
    EXPECT_EQ(gMatch.bursts.size(), size_t(GRID_CELLS));
    ShowFrameOut(false);
    int alive = 0;
    for (const sSpark &spark : player[1].Show().sparks) alive += spark.alive;
    EXPECT_EQ(alive, GRID_CELLS);
}

// A banner fades in at its speed to full opacity, then out at 0.05 a frame.
TEST_F(EffectsTest, ComboBannersFadeInThenOutAndSwitchOff) {
    const struct {
        int which;
        float x1, dx;
    } banners[] = {{0, 844, 60}, {1, 652, 30}};
    for (const auto &b : banners) {
        sCombo &combo = player[0].Show().banners[b.which];
        // At 0.02 a frame the way up takes 1 / 0.02 = 50 frames, and the way down 1 / 0.05 = 20,
        // hence the 70 expected below, with 2 to spare for rounding and the end frames.
        combo = {0.0f, 0.02f};
        int drawn = 0;
        float peak = 0;
        for (int frame = 0; frame < 200; ++frame) {
            fake::pending = {};
            b.which == 0 ? player[0].DisplayYeah(20) : player[0].DisplayYippee(20);
            const auto blits = PanelBlits();
            // Skips rather than stops, so an empty frame before the banner appears does not end
            // the count.
            if (blits.empty()) continue;
            ++drawn;
            EXPECT_EQ(blits[0].x1, b.x1);
            EXPECT_EQ(blits[0].dx, b.dx);
            EXPECT_EQ(blits[0].dy, 150);
            peak = std::max(peak, blits[0].alpha);
        }
        // An exact match: the opacity has to stop at 1, neither falling short nor overshooting.
        EXPECT_EQ(peak, 1.0f);
        EXPECT_NEAR(drawn, 50 + 20, 2) << b.which;
        EXPECT_EQ(combo.speed, 0.0f);
    }
}

// A speed of 0 is the switched-off state. This banner is already at opacity 0 and still fading
// out, so the call has only to switch it off.
TEST_F(EffectsTest, BannerTurnedAwayAtZeroIsSwitchedOffUnseen) {
    player[1].Show().banners[0] = {0.0f, -0.05f};
    player[1].DisplayYeah(380);
    EXPECT_TRUE(PanelBlits().empty());
    EXPECT_EQ(player[1].Show().banners[0].speed, 0.0f);
}

// The opacities fit a rise from 0.2 at timer 0 to 1 at 26 and an equal fall to 0.2 at 52; timer 13
// is halfway up, 0.2 + 0.8 / 2 = 0.6.
TEST_F(EffectsTest, CountdownPictureAndOpacity) {
    const struct {
        int32_t count, timer;
        float alpha, x1;
        int32_t dx;
    } cases[] = {
        {3, 26, 1.0f, 660, 100}, {3, 0, 0.2f, 660, 100}, {2, 52, 0.2f, 750, 100},
        {1, 13, 0.6f, 837, 100}, {0, 26, 1.0f, 649, 60},
    };
    for (const auto &c : cases) {
        fake::pending = {};
        player[0].DisplayNumber(c.count, 20, c.timer);
        const auto blits = PanelBlits();
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_NEAR(blits[0].alpha, c.alpha, 1e-6) << c.count << " " << c.timer;
        EXPECT_EQ(blits[0].x1, c.x1);
        EXPECT_EQ(blits[0].dx, c.dx);
        EXPECT_EQ(blits[0].dy, 150);
    }
    // The counts just outside 0 to 3 have no picture.
    for (int32_t count : {-1, 4}) {
        fake::pending = {};
        player[0].DisplayNumber(count, 20, 26);
        EXPECT_TRUE(PanelBlits().empty()) << count;
    }
}

// Each board needs the other's state too, since a board that has not lost shows a sign only once
// its opponent has. Source row 444 goes to a board that lost and 510 to one that did not, so when
// both lose both show 444.
TEST_F(EffectsTest, WinAndLoseSignsOnceEitherBoardHasLost) {
    const struct {
        bool firstLost, secondLost;
        float firstSign, secondSign; // source y1 of each board's sign; 0 = none
    } cases[] = {{false, false, 0, 0}, {true, false, 444, 510}, {false, true, 510, 444}, {true, true, 444, 444}};
    for (const auto &c : cases) {
        player[0]._lose = c.firstLost;
        player[1]._lose = c.secondLost;
        fake::pending = {};
        player[0].DisplayWinLose(&player[1], 20);
        player[1].DisplayWinLose(&player[0], 380);
        const auto blits = PanelBlits();
        ASSERT_EQ(blits.size(), c.firstSign == 0 ? 0u : 2u);
        if (blits.empty()) continue;
        EXPECT_EQ(blits[0].y1, c.firstSign);
        // The two signs are inset differently from the board's x: 65 for row 444, 70 for row 510.
        EXPECT_EQ(blits[0].dx, 20 + (c.firstSign == 444 ? 65 : 70));
        EXPECT_EQ(blits[1].y1, c.secondSign);
        EXPECT_EQ(blits[1].dx, 380 + (c.secondSign == 444 ? 65 : 70));
    }
}

// The banner sits 40 right of the x passed in, so 400 gives 440.
TEST_F(EffectsTest, PauseBanner) {
    player[1].DisplayPause(400);
    const auto blits = PanelBlits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].x1, 888);
    EXPECT_EQ(blits[0].dx, 440);
    EXPECT_EQ(blits[0].dy, 150);
}

} // namespace
