// Drawing a well: where the preview, the grid, the pair in hand and the specials land.
#include "tests/match/match_fixture.h"

#include "match/rules/CDistributor.h"
#include "match/rules/random.h"

namespace {

// Checks where the board's drawing code puts each sprite, by reading back the blits queued on the
// fake kit instead of real pixels. A test sets up cells, the hand, a malus or the water directly,
// draws, then compares source corners, screen position, angle or alpha. Blits are checked by
// index, so drawing order is part of what is tested. MatchTest's SetUp makes a preview pair, which
// is why a drawn well starts with two preview sprites and the sprites under test begin at index 2.
class RenderTest : public MatchTest {
protected:
    // Clears the queue first, so the result holds only this call's blits, in drawing order, and of
    // those only the ones taken from the sprite sheet.
    std::vector<fake::sBlit> Draw(CPlayer &board, int32_t left) {
        fake::pending = {};
        board.AfficheBoules(left);
        return fake::BlitsOn(fake::pending, surf_sprites);
    }
};

// The preview shows the pair the match made before the frame; drawing makes none.
TEST_F(RenderTest, PreviewSitsBetweenTheWellsCritterOneAboveCritterZero) {
    // Throws away the pair SetUp made, so that the first draw meets an empty pot and must neither
    // draw nor fill it.
    critterDistributor.Reset();
    CPlayerTestAccess::DisplayNextHand(player[0], 20);
    EXPECT_TRUE(fake::BlitsOn(fake::pending, surf_sprites).empty());
    EXPECT_TRUE(critterDistributor.blocInPot.empty());
    // No other step refills the pot before the loop, so the two sprites expected there depend on
    // this lookup. Keep it after the empty-pot checks.
    const int32_t anim0 = critterDistributor.GetCritterAnim(GAMEMODE_BLOB, 0, 1);
    // The well's left edge picks the side: 319 still counts as the left well, 320 as the right
    // one.
    const struct {
        int32_t left;
        float x;
    } cases[] = {{20, 270}, {319, 270}, {320, 330}, {380, 330}};
    for (const auto &c : cases) {
        fake::pending = {};
        CPlayerTestAccess::DisplayNextHand(player[0], c.left);
        const auto blits = fake::BlitsOn(fake::pending, surf_sprites);
        ASSERT_EQ(blits.size(), 2u) << c.left;
        EXPECT_EQ(blits[0].dx, c.x);
        // Critter zero sits one 38-pixel row below critter one: 63 + 38 = 101.
        EXPECT_EQ(blits[0].dy, 101);
        EXPECT_EQ(blits[0].x1, TileLeft(anim0) + 1);
        EXPECT_EQ(blits[0].y1, TileTop(anim0) + 1);
        EXPECT_EQ(blits[1].dx, c.x);
        EXPECT_EQ(blits[1].dy, 63);
    }
}

// Row 10 starts at y 403; yFall moves a cell's top down from there.
TEST_F(RenderTest, GridCellIsDrawnDownToTop478AndSkippedFrom479) {
    const struct {
        int32_t yFall;
        bool drawn;
    } cases[] = {{0, true}, {75, true}, {76, false}};
    for (const auto &c : cases) {
        player[0].ResetGame();
        Place(player[0], 2, 10, CRITTER_BLOB, 1, 110).yFall = c.yFall;
        const auto blits = Draw(player[0], 20);
        // The first two blits are the preview.
        ASSERT_EQ(blits.size(), c.drawn ? 3u : 2u) << c.yFall;
        if (!c.drawn) continue;
        // Columns are 40 pixels wide and drawn one pixel to the left, so column 2 of the well at
        // 20 gives 20 + 2 * 40 - 1 = 99.
        EXPECT_EQ(blits[2].dx, 20 + 80 - 1);
        EXPECT_EQ(blits[2].dy, 403 + c.yFall);
        EXPECT_EQ(blits[2].x1, TileLeft(110) + 2);
        EXPECT_EQ(blits[2].x2, TileLeft(110) + 42);
        EXPECT_EQ(blits[2].y2, TileTop(110) + 39);
    }
}

// With the surface at y 34 above column 0, a bottom-row cell floats exactly to the top
// of the screen; one still dropping in from above the well neither shows nor loses.
// The drawing shows it; the rule's check, not the drawing, loses the round.
TEST_F(RenderTest, WaterModeLosesWhenACritterFloatsToTheTopOfTheScreen) {
    // A floating cell's top is row * 38 - (300 - surface) - 114. Row 10 with the surface at 34
    // gives 380 - 266 - 114 = 0, and at 35 it gives 1. Row 0 with the surface at 400 starts at
    // -14, and its negative yFall lifts it further.
    const struct {
        float surface;
        int32_t row, yFall;
        bool loses;
        size_t spriteBlits;
    } cases[] = {
        {34.0f, 10, 0, true, 3},    // top exactly 0: drawn, and loses
        {35.0f, 10, 0, false, 3},   // top 1
        {400.0f, 0, -30, false, 2}, // above the well: skipped entirely
    };
    for (const auto &c : cases) {
        // The first case ends with a lost board, so the reset is needed for the next one to start
        // without a loser.
        player[0].ResetGame();
        player[0].setGameMode(GAMEMODE_WATER);
        for (float &s : player[0]._waterSine) s = c.surface;
        Place(player[0], 0, c.row, CRITTER_SPONGE, 0, 20).yFall = c.yFall;
        const auto blits = Draw(player[0], 20);
        // Must stay between the drawing and CheckFloatingLoss, or it could not tell which of the
        // two set the loss.
        EXPECT_FALSE(player[0].IsLoser()) << c.surface;
        player[0].CheckFloatingLoss();
        EXPECT_EQ(player[0].IsLoser(), c.loses) << c.surface;
        ASSERT_EQ(blits.size(), c.spriteBlits) << c.surface;
        if (c.spriteBlits == 3) {
            EXPECT_EQ(blits[2].dy, c.surface - 34.0f);
        }
    }
}

// Place sets the animation and both its limits to 228, then minAnim alone is lowered to 104. The
// repair falls back to minAnim, and the same draw already shows the repaired tile.
TEST_F(RenderTest, OutOfRangeAnimationIsReportedRepairedAndDrawn) {
    sCritter &cell = Place(player[0], 0, 0, CRITTER_BLOB, 0, 228);
    cell.minAnim = 104;
    const auto blits = Draw(player[0], 20);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0], "Animation out of bounds!");
    EXPECT_EQ(cell.anim, 104);
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(blits[2].x1, TileLeft(104) + 2);
}

// The swing is 20 times the sine of the critter's angle, about 19.95 for 1.5. A sponge adds its
// value to its base tile: 20 + 5 = 25.
TEST_F(RenderTest, SpinningBlobSwingsAndSpongeShowsItsShape) {
    sCritter &blob = Place(player[0], 0, 10, CRITTER_BLOB, 0, 104);
    blob.rotationInAction = true;
    blob.angle = 1.5f;
    Place(player[0], 1, 10, CRITTER_SPONGE, 0, 20).spongeValue = 5;
    const auto blits = Draw(player[0], 20);
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[2].kind, fake::eBlit::Fx);
    EXPECT_FLOAT_EQ(blits[2].angle, 20.0f * std::sin(1.5f));
    EXPECT_EQ(blits[2].y1, TileTop(104) + 2);
    EXPECT_EQ(blits[2].x2, TileLeft(104) + 41);
    EXPECT_EQ(blits[3].kind, fake::eBlit::Alpha);
    EXPECT_EQ(blits[3].x1, TileLeft(25) + 2);
}

// An idle animation shows each tile for maxtimer + 1 frames (the first one a frame less,
// as it was already showing when the animation began), once, then rests on its first.
TEST_F(RenderTest, IdleAnimationRunsItsTilesOnceThenRests) {
    sCritter &blob = Place(player[0], 0, 10, CRITTER_BLOB, 0, 104);
    blob.maxAnim = 109;
    blob.animInAction = true;
    // Seeded so that whatever the animation step draws at random is the same on every run.
    RandomSeed(3);
    std::vector<int32_t> shown;
    for (int frame = 0; frame < 53; ++frame) {
        CPlayerTestAccess::AnimateBoules(player[0]);
        shown.push_back(blob.anim);
    }
    // Eight frames of tile 104, then nine each of 105 to 109, make 8 + 5 * 9 = 53, the length of
    // the loop above. The 54th step ends the animation.
    std::vector<int32_t> expected(8, 104);
    for (int32_t tile = 105; tile <= 109; ++tile) expected.insert(expected.end(), 9, tile);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(blob.animInAction);
    CPlayerTestAccess::AnimateBoules(player[0]);
    EXPECT_EQ(blob.anim, 104);
    EXPECT_FALSE(blob.animInAction);
}

// A spin runs 63 frames, drawn turned; on the frame it wraps the plain tile is back.
TEST_F(RenderTest, SpinEndsOnThePlainTile) {
    sCritter &blob = Place(player[0], 3, 10, CRITTER_BLOB, 0, 104);
    blob.rotationInAction = true;
    RandomSeed(3);
    int turned = 0;
    // The limit of 100 stops the test from hanging if the spin never ends.
    while (blob.rotationInAction && turned < 100) {
        CPlayerTestAccess::AnimateBoules(player[0]);
        const auto blits = Draw(player[0], 20);
        ASSERT_EQ(blits.size(), 3u);
        if (!blob.rotationInAction) {
            EXPECT_EQ(blits[2].kind, fake::eBlit::Alpha);
            break;
        }
        EXPECT_EQ(blits[2].kind, fake::eBlit::Fx);
        ++turned;
    }
    // The wrapping frame leaves the loop before it is counted, so 62 turned frames and that one
    // make the 63.
    EXPECT_EQ(turned, 62);
    EXPECT_EQ(blob.angle, 0.0f);
}

// The hand is empty after SetUp's reset, so only the two preview sprites appear. The glow must
// still move by glowSpeed at each draw, turning back near 0 and 0.2; the tolerances allow for
// about half a step below and one step above.
TEST_F(RenderTest, EmptyHandStillPulsesTheGlowButDrawsNoPair) {
    player[0].Show().glow = 0.0f;
    player[0].Show().glowSpeed = 0.02f;
    EXPECT_EQ(Draw(player[0], 20).size(), 2u);
    EXPECT_FLOAT_EQ(player[0].Show().glow, 0.02f);
    float low = 1, high = 0;
    for (int32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(Draw(player[0], 20).size(), 2u);
        low = std::min(low, player[0].Show().glow);
        high = std::max(high, player[0].Show().glow);
    }
    EXPECT_NEAR(low, 0.0f, 0.011f);
    EXPECT_NEAR(high, 0.2f, 0.021f);
}

// Sprites come in the order first critter, its glow, second critter. The first lands at 120 + 20 -
// 1 = 139 and 100 + 23 = 123, and its glow is tile 168 plus the colour.
TEST_F(RenderTest, PairInHandGlowsOnItsFirstCritterAndTurnsItsSecond) {
    sHand &hand = player[0]._critterInHand;
    hand.critter[0] = {};
    hand.critter[0].type = CRITTER_ANIMAL;
    hand.critter[0].color = 2;
    hand.critter[0].anim = 190;
    hand.critter[1] = hand.critter[0];
    hand.critter[1].type = CRITTER_FOOD;
    hand.critter[1].anim = 194;
    hand.x = 120;
    hand.y = 100;
    const struct {
        // sineAround is an angle in hundredths of a radian, and the second critter circles the
        // first by 40 pixels across and 38 down. At 471, three quarters of a turn, it stands
        // above: 123 - 38 = 85. At 314 it stands to the left: 139 - 40 = 99. Rounding explains the
        // tolerance of one pixel.
        int32_t sineAround;
        float dx, dy;
    } cases[] = {{471, 139, 85}, {157, 139, 161}, {314, 99, 123}, {0, 179, 123}};
    for (const auto &c : cases) {
        hand.sineAround = c.sineAround;
        const auto blits = Draw(player[0], 20);
        ASSERT_EQ(blits.size(), 5u);
        EXPECT_EQ(blits[2].dx, 139);
        EXPECT_EQ(blits[2].dy, 123);
        EXPECT_EQ(blits[2].x1, TileLeft(190) + 1);
        EXPECT_EQ(blits[3].kind, fake::eBlit::Fx);
        EXPECT_EQ(blits[3].x1, TileLeft(168 + 2) + 1);
        EXPECT_FLOAT_EQ(blits[3].alpha, player[0].Show().glow);
        EXPECT_NEAR(blits[4].dx, c.dx, 1) << c.sineAround;
        EXPECT_NEAR(blits[4].dy, c.dy, 1) << c.sineAround;
        EXPECT_EQ(blits[4].x1, TileLeft(194) + 1);
    }
}

// A smaller _destWaterLevel lifts the pair higher: 100 raises it by 38 pixels and 50 by 188, three
// pixels for each unit. The count is only a minimum because just the first critter and its glow
// are checked.
TEST_F(RenderTest, WaterModeLiftsThePairWithTheWater) {
    player[0].setGameMode(GAMEMODE_WATER);
    sHand &hand = player[0]._critterInHand;
    hand.critter[0] = {};
    hand.critter[0].type = CRITTER_DROP;
    hand.critter[0].anim = 0;
    hand.critter[1] = hand.critter[0];
    hand.x = 0;
    hand.y = 200;
    hand.sineAround = 471;
    const struct {
        float shown;
        float dy;
    } cases[] = {{100.0f, 200 - 38 + 23}, {50.0f, 200 - 188 + 23}};
    for (const auto &c : cases) {
        player[0]._destWaterLevel = c.shown;
        const auto blits = Draw(player[0], 380);
        ASSERT_GE(blits.size(), 4u);
        EXPECT_EQ(blits[2].dy, c.dy);
        EXPECT_EQ(blits[3].x1, TileLeft(97) + 1); // the drop's glow
    }
}

// With 24 tiles a row, tile 25 is column 1 of row 1, and tile 227 is column 11 of row 9.
TEST_F(RenderTest, TileCornersComeFromTheSheetWidthOrAreZeroWithoutASheet) {
    EXPECT_EQ(CPlayerTestAccess::GetBlocLeft(player[0], 25), 42);
    EXPECT_EQ(CPlayerTestAccess::GetBlocTop(player[0], 25), 39);
    EXPECT_EQ(CPlayerTestAccess::GetBlocLeft(player[0], 227), 11 * 42);
    EXPECT_EQ(CPlayerTestAccess::GetBlocTop(player[0], 227), 9 * 39);
    KGraphic failed;
    KGraphic *sheet = surf_sprites;
    for (KGraphic *missing : {static_cast<KGraphic *>(nullptr), &failed}) {
        surf_sprites = missing;
        EXPECT_EQ(CPlayerTestAccess::GetBlocLeft(player[0], 25), 0);
        EXPECT_EQ(CPlayerTestAccess::GetBlocTop(player[0], 25), 0);
    }
    // TearDown deletes surf_sprites, so the loaded sheet must be put back; otherwise it would
    // delete the local picture on the stack and leak the real one. The checks above use EXPECT so
    // that this line is reached.
    surf_sprites = sheet;
}

// Position is the well's left edge plus x, 380 + 80, and y plus 23. Frames 157 and 160 bring a
// mark sprite drawn beneath them, while 140 has none.
TEST_F(RenderTest, ScissorsDrawTheirMarkFirstAndMayBeMirrored) {
    sMalusAnimation &malus = player[1]._maluses[3];
    malus = {};
    malus.alive = true;
    malus.x = 80;
    malus.y = 38;
    malus.flipx = true;
    const struct {
        int32_t frame;
        std::vector<int32_t> sprites;
    } cases[] = {{157, {162, 157}}, {160, {164, 160}}, {140, {140}}};
    for (const auto &c : cases) {
        malus.frame = c.frame;
        fake::pending = {};
        CPlayerTestAccess::DisplayMaluses(player[1], 380);
        const auto blits = fake::BlitsOn(fake::pending, surf_sprites);
        ASSERT_EQ(blits.size(), c.sprites.size());
        for (size_t i = 0; i < blits.size(); ++i) {
            EXPECT_EQ(blits[i].dx, 460);
            EXPECT_EQ(blits[i].dy, 61);
            // Only the last sprite, the malus itself, is flipped: its source starts from the
            // tile's right edge at 41 instead of 1. The mark keeps its normal direction.
            const bool mirrored = i + 1 == blits.size();
            const float left = TileLeft(c.sprites[i]);
            EXPECT_EQ(blits[i].x1, mirrored ? left + 41 : left + 1) << c.frame;
        }
    }
}

TEST_F(RenderTest, WaterIsDrawnInHalfOpaqueStripsOnlyInWaterMode) {
    for (float &s : player[0]._waterSine) s = 300.0f;
    fake::pending = {};
    player[0].DrawWater(surf_bitmapMain, 20);
    EXPECT_TRUE(fake::pending.blits.empty());

    // The queue is not cleared again, as the draw in blob mode must have left it empty; the strip
    // count relies on that.
    player[0].setGameMode(GAMEMODE_WATER);
    player[0].DrawWater(surf_bitmapMain, 20);
    const auto &strips = fake::pending.blits;
    // Strips advance two pixels at a time in both source and screen, so the last starts at 22 + 2
    // * 118 = 258. Each runs from the surface down to y 440.
    ASSERT_EQ(strips.size(), 119u);
    EXPECT_EQ(strips[0].x1, 641);
    EXPECT_EQ(strips[0].dx, 22);
    EXPECT_EQ(strips[0].dx2, 23);
    EXPECT_EQ(strips[118].x1, 641 + 2 * 118);
    EXPECT_EQ(strips[118].dx, 258);
    for (const fake::sBlit &s : strips) {
        EXPECT_EQ(s.alpha, 0.5f);
        EXPECT_EQ(s.dy, 300.0f);
        EXPECT_EQ(s.dy2, 440.0f);
    }
    // Later blits are opaque again.
    surf_bitmapMain->stretchAlphaRect(0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(fake::pending.blits.back().alpha, 1.0f);
}

} // namespace
