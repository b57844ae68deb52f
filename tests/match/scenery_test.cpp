// The scoreboard: level number, scores, stars, faces and the prerendered background.
#include "tests/match/match_fixture.h"

#include "match/scenery.h"

namespace {

// The helpers read what the fake screen and sound have recorded, not the scoreboard's own
// variables. Blits pile up in fake::pending, so a test empties it before each drawing it wants to
// inspect, while sound calls are left to add up.
class SceneryTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Star growth outlives a single test, so it is reset here; the frame counts below hold
        // only for a star that starts from nothing.
        ResetStarZoom();
    }
    // (left edge, glyph x1) of each digit drawn.
    static std::vector<std::pair<float, float>> Digits() {
        std::vector<std::pair<float, float>> out;
        for (const fake::sBlit &b : fake::BlitsOn(fake::pending, surf_bitmapMain)) {
            // The digit glyphs share one strip of the picture, so a blit from other rows fails
            // here. Use this only where nothing but digits is drawn from surf_bitmapMain.
            EXPECT_EQ(b.y1, 803);
            EXPECT_EQ(b.y2, 829);
            out.push_back({b.dx, b.x1});
        }
        return out;
    }
    static size_t StarSounds() {
        size_t n = 0;
        for (const fake::sSoundCall &c : fake::soundCalls) n += c.sound == snd_etoile && c.op == "playSample";
        return n;
    }
    // Digits and panel pieces come from the same picture, so a star is recognised by the corner of
    // its source rectangle.
    static std::vector<fake::sBlit> Stars() {
        std::vector<fake::sBlit> out;
        for (const fake::sBlit &b : fake::BlitsOn(fake::pending, surf_bitmapMain))
            if (b.x1 == 981 && b.y1 == 813) out.push_back(b);
        return out;
    }
};

TEST_F(SceneryTest, LevelNumberIsCentredOnTheMiddleColumn) {
    // The first left edge is 320 less half the total width, rounded down: 49 / 2 = 24 gives 296.
    // Glyph widths differ, so each digit starts where the one before ends, as in 296 + 15 = 311.
    const struct {
        int32_t level;
        std::vector<std::pair<float, float>> digits;
    } cases[] = {
        {1, {{313, 771}}},                           // 15 wide
        {10, {{303, 771}, {318, 749}}},              // 34 wide
        {123, {{296, 771}, {311, 789}, {327, 810}}}, // 49 wide
    };
    for (const auto &c : cases) {
        gCurrentLevel = c.level;
        fake::pending = {};
        DisplayLevelNumber();
        EXPECT_EQ(Digits(), c.digits) << c.level;
        for (const fake::sBlit &b : fake::pending.blits) EXPECT_EQ(b.dy, 168);
    }
}

TEST_F(SceneryTest, NumbersAreDrawnFromTheirLastDigitLeftwards) {
    // px is the left edge of the last digit, and each further digit lies 19 pixels to the left
    // whatever its glyph: 305 at 600 lands on 600, 581 and 562. Zero still draws one digit.
    const struct {
        int32_t number, px;
        std::vector<std::pair<float, float>> digits;
    } cases[] = {
        {10, 242, {{242, 749}, {223, 771}}},
        {0, 242, {{242, 749}}},
        {0, 600, {{600, 749}}},
        {305, 600, {{600, 851}, {581, 749}, {562, 810}}},
        {-7, 242, {{242, 892}}}, // no glyph for the sign: drawing stops there
    };
    for (const auto &c : cases) {
        fake::pending = {};
        DisplayNumberFromRight(c.number, c.px, 445);
        EXPECT_EQ(Digits(), c.digits) << c.number;
    }
}

TEST_F(SceneryTest, GlyphIndex) {
    EXPECT_EQ(GetLvlChiffreIndex('0'), 0);
    EXPECT_EQ(GetLvlChiffreIndex('9'), 9);
    // -1 stands for a character without a glyph, such as the sign in the -7 case above.
    EXPECT_EQ(GetLvlChiffreIndex('-'), -1);
}

// A new star spins in from 8.8 times its size and rests at size 1 on its 41st frame;
// the star sound rings on each new star's first frame only.
TEST_F(SceneryTest, NewStarsSpinInWithOneSoundEach) {
    for (int i = 0; i < 100; ++i) DisplayStars();
    EXPECT_EQ(StarSounds(), 0u);

    player[1].IncreaseVictory(1);
    // Running on to frame 60 shows that the star stays at rest after the 41st. The first alpha,
    // 0.025, is one fortieth.
    for (int frame = 1; frame <= 60; ++frame) {
        fake::pending = {};
        DisplayStars();
        const auto stars = Stars();
        ASSERT_EQ(stars.size(), 1u);
        EXPECT_EQ(stars[0].dx, 270);
        EXPECT_EQ(stars[0].dy, 394);
        if (frame == 1) {
            EXPECT_NEAR(stars[0].zoom, 8.8f, 1e-5);
            EXPECT_NEAR(stars[0].alpha, 0.025f, 1e-7);
        }
        if (frame >= 41) {
            EXPECT_EQ(stars[0].zoom, 1.0f);
            EXPECT_EQ(stars[0].alpha, 1.0f);
        }
    }
    EXPECT_EQ(StarSounds(), 1u);

    // A second win must leave the first star at rest and start only the new one, 27 pixels to its
    // right.
    player[1].IncreaseVictory(1);
    fake::pending = {};
    DisplayStars();
    const auto stars = Stars();
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0].zoom, 1.0f);
    EXPECT_EQ(stars[1].dx, 297);
    EXPECT_NEAR(stars[1].zoom, 8.8f, 1e-5);
    EXPECT_EQ(StarSounds(), 2u);
    // The quality flag is static, so the value left by DisplayStars carries over to later code.
    EXPECT_FALSE(KGraphic::_graphicQuality);
}

TEST_F(SceneryTest, StarsTurnOneDegreeAFrameAndWrapAfter360) {
    player[0].IncreaseVictory(1);
    fake::pending = {};
    DisplayStars();
    float previous = Stars()[0].angle;
    int wraps = 0;
    for (int i = 0; i < 400; ++i) {
        fake::pending = {};
        DisplayStars();
        const float angle = Stars()[0].angle;
        EXPECT_EQ(Stars()[0].dy, 266);
        if (angle == 0.0f) {
            // 360 is itself shown before 0, so a full turn takes 361 frames, not 360.
            EXPECT_EQ(previous, 360.0f);
            ++wraps;
        } else {
            EXPECT_EQ(angle, previous + 1.0f);
        }
        previous = angle;
    }
    // The starting angle is not fixed. From 0 the 400 steps wrap once, at step 361; from 350 they
    // wrap twice, at steps 11 and 372.
    EXPECT_GE(wraps, 1);
    EXPECT_LE(wraps, 2);
}

TEST_F(SceneryTest, PanelScreenAndFaceFramesFollowTheSceneryParity) {
    surf_player[0] = Load("data\\gfx\\you.tga");
    surf_player[1] = Load("data\\gfx\\cpu1.tga");
    // An odd skin takes its pieces 480 rows lower in the picture: 197 becomes 677 and 325 becomes
    // 805.
    const struct {
        int32_t skin;
        float panelTop, panelBottom, leftFrameTop, rightFrameTop;
    } cases[] = {{0, 0, 479, 197, 325}, {3, 480, 960, 677, 805}};
    for (const auto &c : cases) {
        realSkinNumber = c.skin;
        fake::pending = {};
        PrerenderBackGround();
        const auto panel = fake::BlitsOn(fake::pending, surf_bitmapMain);
        // The indices below rely on drawing order: the panel screen first, five pieces not checked
        // here, then the left and right face frames.
        ASSERT_EQ(panel.size(), 1u + 5u + 2u);
        EXPECT_EQ(panel[0].y1, c.panelTop);
        EXPECT_EQ(panel[0].y2, c.panelBottom);
        EXPECT_EQ(panel[6].y1, c.leftFrameTop);
        EXPECT_EQ(panel[6].dy, 198);
        EXPECT_EQ(panel[7].y1, c.rightFrameTop);
        EXPECT_EQ(panel[7].dy, 326);
        // 64-pixel tiles: 10 across, 8 down.
        EXPECT_EQ(fake::BlitsOn(fake::pending, surf_tileDefond).size(), 80u);
        const auto faces = fake::BlitsOn(fake::pending, surf_player[1]);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].dx, 269);
        EXPECT_EQ(faces[0].x2, 105);
        EXPECT_EQ(surf_renderedBackground->fimageWidth, 640);
    }
}

TEST_F(SceneryTest, TileThatFailedToLoadLeavesTheBackgroundUntiled) {
    // Only the picture is freed; the object stays, so the pointer can still be used to look up its
    // blits.
    surf_tileDefond->freePicture();
    fake::pending = {};
    PrerenderBackGround();
    EXPECT_TRUE(fake::BlitsOn(fake::pending, surf_tileDefond).empty());
}

} // namespace
