// The transitions, counted at the presentation of each frame.
#include "tests/match/match_fixture.h"

#include "match/transitions.h"
#include "shell/StaticObjects.h"

namespace {

using TransitionsTest = MatchTest;

// Each test runs one transition to its end, then reads back what the fake layer recorded: the
// presented frames with their blits, and the sound calls. The number of frames is asserted before
// any frame is picked by index, as the later checks rest on it. Glass, Countdown and MusicVolumes
// reduce those records to the few values a test compares. The recordings are shared globals, so a
// test that runs a transition twice resets them in between.
bool IsGlass(const fake::sBlit &b) { return b.surface == surf_bitmapMain && b.x1 == 641 && b.x2 == 882; }

// Keeps the order of drawing, which the tests rely on: element 0 is the sheet at dx 20, element 1
// the one at dx 380.
std::vector<fake::sBlit> Glass(const fake::sFrame &frame) {
    std::vector<fake::sBlit> out;
    for (const fake::sBlit &b : frame.blits)
        if (IsGlass(b)) out.push_back(b);
    return out;
}

// The countdown picture of a frame by its source x1 (660 "3", 750 "2", 837 "1",
// 649 "go"), or 0 when none is drawn. Both wells show the same.
float Countdown(const fake::sFrame &frame) {
    // Both corners must match, since "3" and "2" share y1 655. Exact comparison of floats works
    // because these are small whole numbers.
    static const std::pair<float, float> pictures[] = {{660, 655}, {750, 655}, {837, 656}, {649, 904}};
    std::vector<float> seen;
    for (const fake::sBlit &b : fake::BlitsOn(frame, surf_bitmapMain))
        for (const auto &corner : pictures)
            if (b.x1 == corner.first && b.y1 == corner.second) seen.push_back(b.x1);
    // The 0 also stands as a value of its own in the opening test, where it ends the expected runs
    // as {0, 3}.
    if (seen.empty()) return 0;
    EXPECT_EQ(seen.size(), 2u);
    return seen[0];
}

std::vector<int32_t> MusicVolumes() {
    std::vector<int32_t> out;
    // One entry per call, in call order, so the fade test can read entry i as the volume set for
    // frame i.
    for (const fake::sSoundCall &c : fake::soundCalls)
        if (c.sound == snd_theMusic && c.op == "setGlobalVolumes") out.push_back(c.value);
    return out;
}

TEST_F(TransitionsTest, FadeToBlackTakes21FramesEndingBlack) {
    FadeToBlack();
    ASSERT_EQ(fake::presented.size(), 21u);
    // Frame 0 is still at full alpha and frame 19 at 1 - 0.05 * 19 = 0.05. The 21st frame is left
    // out because it has no blit to index.
    for (size_t i = 0; i < 20; ++i) {
        const fake::sFrame &frame = fake::presented[i];
        EXPECT_EQ(frame.clears, 1);
        ASSERT_EQ(frame.blits.size(), 1u);
        EXPECT_EQ(frame.blits[0].x2, 640);
        EXPECT_NEAR(frame.blits[0].alpha, 1.0f - 0.05f * static_cast<float>(i), 1e-5);
    }
    EXPECT_EQ(fake::presented.back().clears, 1);
    EXPECT_TRUE(fake::presented.back().blits.empty());
}

TEST_F(TransitionsTest, FadeFromBlackTakes42FramesEndingOpaqueUnderTheGlass) {
    KGraphic screen;
    screen.grabBackBuffer();
    FadeBlackToSurface(&screen);
    ASSERT_EQ(fake::presented.size(), 42u);
    const fake::sFrame &middle = fake::presented[20];
    ASSERT_EQ(fake::BlitsOn(middle, &screen).size(), 1u);
    // The glass fades in along with the surface: at half way it has 0.2, half of its final 0.4.
    EXPECT_NEAR(fake::BlitsOn(middle, &screen)[0].alpha, 0.5f, 1e-5);
    EXPECT_NEAR(Glass(middle)[0].alpha, 0.2f, 1e-5);

    const fake::sFrame &last = fake::presented.back();
    const auto surface = fake::BlitsOn(last, &screen);
    ASSERT_EQ(surface.size(), 1u);
    EXPECT_EQ(surface[0].kind, fake::eBlit::Rect);
    const auto glass = Glass(last);
    ASSERT_EQ(glass.size(), 2u);
    EXPECT_EQ(glass[0].dx, 20);
    EXPECT_EQ(glass[1].dx, 380);
    for (const fake::sBlit &g : glass) {
        EXPECT_EQ(g.alpha, 0.4f);
        EXPECT_EQ(g.dy, 20);
        EXPECT_EQ(g.y1, 0);
        EXPECT_EQ(g.y2, 421);
    }
}

TEST_F(TransitionsTest, AreYouReadyFadesIn26FramesWhileTheMusicFadesAway) {
    const struct {
        int32_t volZik;
        std::vector<int32_t> firstVolumes;
    } cases[] = {{9, {60, 57, 55, 52}}, {0, {0, 0, 0, 0}}};
    for (const auto &c : cases) {
        // Without this the second case would count 52 frames and read the volumes of the first.
        fake::Reset();
        completeSettings.volZik = c.volZik;
        FadeAreYouReady(true);
        ASSERT_EQ(fake::presented.size(), 26u);
        const auto volumes = MusicVolumes();
        // A volume is set on every frame even when the setting is 0, so both cases expect 26
        // calls.
        ASSERT_EQ(volumes.size(), 26u);
        EXPECT_EQ(std::vector<int32_t>(volumes.begin(), volumes.begin() + 4), c.firstVolumes);
        EXPECT_EQ(volumes[24], 0);
        EXPECT_EQ(volumes[25], 0);
        // Alpha 0 draws nothing; then 0.04 a frame up to 1.
        EXPECT_TRUE(fake::presented[0].blits.empty());
        EXPECT_NEAR(fake::presented[1].blits.at(0).alpha, 0.04f, 1e-6);
        EXPECT_EQ(fake::presented[25].blits.at(0).alpha, 1.0f);
        EXPECT_EQ(fake::presented[25].blits.at(0).dx, 225);
        EXPECT_EQ(fake::presented[25].blits.at(0).x1, 645);
    }
    fake::Reset();
    // The way out runs backwards, from opaque to nothing drawn, and must leave the music's volume
    // alone.
    FadeAreYouReady(false);
    EXPECT_EQ(fake::presented.size(), 26u);
    EXPECT_EQ(fake::presented[0].blits.at(0).alpha, 1.0f);
    EXPECT_TRUE(fake::presented.back().blits.empty());
    EXPECT_TRUE(MusicVolumes().empty());
}

// The count shows 3 for frames 1 to 51, then 52 frames each of 2, 1 and "go", and
// nothing for the last three; the sheet's lower edge rises 2 pixels a frame.
TEST_F(TransitionsTest, GlassOpens210FramesCounting3210) {
    DoTheGlassEffect();
    ASSERT_EQ(fake::presented.size(), 210u);
    std::vector<std::pair<float, int>> runs;
    for (size_t i = 0; i < fake::presented.size(); ++i) {
        const fake::sFrame &frame = fake::presented[i];
        const float count = Countdown(frame);
        // Collapses the frames into runs of {picture, length}. A picture that came back later
        // would open a new run, so the comparison checks order as well as lengths: 51 + 3 * 52 + 3
        // = 210.
        if (runs.empty() || runs.back().first != count) runs.push_back({count, 0});
        runs.back().second += 1;
        const auto glass = Glass(frame);
        ASSERT_EQ(glass.size(), 2u);
        // y1 is the first source row shown, so a larger value means less glass: 0 on the first
        // frame, 2 * 209 = 418 on the last.
        EXPECT_EQ(glass[0].y1, 2.0f * static_cast<float>(i));
        EXPECT_EQ(glass[0].alpha, 0.4f);
    }
    const std::vector<std::pair<float, int>> expected = {{660, 51}, {750, 52}, {837, 52}, {649, 52}, {0, 3}};
    EXPECT_EQ(runs, expected);
    int glassSounds = 0;
    for (const fake::sSoundCall &c : fake::soundCalls) {
        if (c.sound != snd_openGlass) continue;
        if (c.op == "playSample") ++glassSounds;
        if (c.op == "setVolume") {
            EXPECT_EQ(c.value, completeSettings.volSfx);
        }
    }
    EXPECT_EQ(glassSounds, 1);
}

// The sheet hits the floor on frames 54, 110 and 141 and rests after the fourth
// impact, which is not shown. The signs are drawn under it.
TEST_F(TransitionsTest, GlassCloses158FramesBouncingOnTheFloor) {
    player[0]._lose = true;
    DropTheGlass();
    ASSERT_EQ(fake::presented.size(), 158u);
    for (const fake::sFrame &frame : fake::presented) {
        ASSERT_EQ(Glass(frame).size(), 2u);
        // Index 2 being glass proves the order of drawing: two signs first, then the two sheets
        // over them, hence at least four blits.
        const auto panel = fake::BlitsOn(frame, surf_bitmapMain);
        // Lose sign (y1 444) and win sign (510), then the glass.
        ASSERT_GE(panel.size(), 4u);
        EXPECT_EQ(panel[0].y1, 444);
        EXPECT_EQ(panel[1].y1, 510);
        EXPECT_TRUE(IsGlass(panel[2]));
    }
    // Takes frames counted from 1, as the test's description does; frame 54 is presented[53]. A
    // first row of 0 means the whole sheet is down.
    const auto firstRow = [](size_t frame) { return Glass(fake::presented[frame - 1])[0].y1; };
    EXPECT_EQ(firstRow(1), 420.0f);
    for (size_t impact : {54, 110, 141}) EXPECT_EQ(firstRow(impact), 0.0f) << impact;
    EXPECT_GT(firstRow(55), 0.0f);
    // Still just above the floor, because the impact that would bring it to 0 comes after the last
    // presented frame.
    EXPECT_NEAR(firstRow(158), 1.275f, 1e-3);
    EXPECT_EQ(player[1]._starCompletion, 1.0f);
}

} // namespace
