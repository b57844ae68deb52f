// The options screen: volumes, scenery arrows, credits and the back button.
#include "tests/frontend/frontend_fixture.h"

#include "frontend/windowsettings.h"
#include "shell/StaticObjects.h"

#include <string>

namespace {

struct sStep {
    int x, y;
    bool down;
};

struct sVolumeCase {
    const char *name;
    int32_t zik, sfx; // before
    std::vector<sStep> steps;
    int32_t wantZik, wantSfx;
};

class Volumes : public FrontEndTest, public ::testing::WithParamInterface<sVolumeCase> {};

// The volume panel's hot spots are 2 left of and 14 above the pointer: the
// music "-" box (145, 193)-(168, 214) answers the pointer from (147, 207) to
// (170, 228); the music bar (171, 194)-(298, 216) from (173, 208) to (300, 230).
const sVolumeCase kVolumeCases[] = {
    {"MinusOnRelease", 9, 7, {{150, 210, true}, {150, 210, false}}, 8, 7},
    {"HeldDoesNothingYet", 9, 7, {{150, 210, true}, {150, 210, true}, {150, 210, true}}, 9, 7},
    {"ReleasedOutside", 9, 7, {{150, 210, true}, {150, 240, false}}, 9, 7},
    {"PressedOutsideReleasedInside", 9, 7, {{100, 100, true}, {150, 210, false}}, 8, 7},
    {"MinusAtZero", 0, 7, {{150, 210, true}, {150, 210, false}}, 0, 7},
    {"PlusAtFourteen", 14, 7, {{310, 210, true}, {310, 210, false}}, 14, 7},
    {"EffectsPlus", 9, 7, {{310, 260, true}, {310, 260, false}}, 9, 8},
    {"EffectsMinusCorner", 9, 7, {{147, 256, true}, {147, 256, false}}, 9, 6},
    {"EffectsMinusJustLeft", 9, 7, {{146, 256, true}, {146, 256, false}}, 9, 7},
    {"BarLeftEnd", 9, 7, {{173, 210, true}}, 0, 7},
    {"BarRightEnd", 9, 7, {{300, 210, true}}, 14, 7},
    {"BarJustRight", 9, 7, {{301, 210, true}}, 9, 7},
    {"BarBelow", 9, 7, {{200, 231, true}}, 9, 7},
    {"EffectsBarMiddle", 9, 7, {{225, 260, true}}, 9, 6},
    {"DragThenLetGoOnTheBar", 9, 7, {{173, 210, true}, {236, 210, true}, {236, 210, false}}, 7, 7},
};

TEST_P(Volumes, ButtonsOnReleaseBarsWhileHeld) {
    const sVolumeCase &c = GetParam();
    completeSettings.volZik = c.zik;
    completeSettings.volSfx = c.sfx;
    for (const sStep &s : c.steps) {
        Mouse(s.x, s.y, s.down);
        DisplayVolumes();
    }
    EXPECT_EQ(completeSettings.volZik, c.wantZik);
    EXPECT_EQ(completeSettings.volSfx, c.wantSfx);
    // The fillings show the volumes: 9 pixels a step from the bars' left ends.
    const std::vector<fake::sBlit> fillings = Drawn(32, 183);
    ASSERT_EQ(fillings.size(), 2u * c.steps.size());
    EXPECT_EQ(fillings[fillings.size() - 2].x2, 32 + 9 * c.wantZik);
    EXPECT_EQ(fillings.back().x2, 32 + 9 * c.wantSfx);
    EXPECT_EQ(fillings.back().dy, 246);
}

INSTANTIATE_TEST_SUITE_P(Table, Volumes, ::testing::ValuesIn(kVolumeCases),
                         [](const ::testing::TestParamInfo<sVolumeCase> &i) { return std::string(i.param.name); });

TEST_F(FrontEndTest, MusicVolumeReachesTheMusicAtOnceAndNothingAnswersWhileSliding) {
    Mouse(300, 210, true);
    DisplayVolumes();
    ASSERT_EQ(completeSettings.volZik, 14);
    ASSERT_GE(fake::soundCalls.size(), 2u);
    const fake::sSoundCall &volume = fake::soundCalls[fake::soundCalls.size() - 2];
    const fake::sSoundCall &global = fake::soundCalls.back();
    EXPECT_EQ(volume.sound, snd_theMusic);
    EXPECT_EQ(volume.value, 98);
    EXPECT_EQ(global.op, "setGlobalVolumes");
    EXPECT_EQ(global.value, 98);
    EXPECT_EQ(global.value2, -1);

    fake::pending = {};
    fake::soundCalls.clear();
    gDecaloScroll = 20;
    Mouse(173, 210, true);
    DisplayVolumes();
    EXPECT_EQ(completeSettings.volZik, 14);
    EXPECT_TRUE(fake::pending.blits.empty()) << "the bars show empty frames while sliding";
    EXPECT_TRUE(fake::soundCalls.empty());
}

struct sSkinCase {
    int32_t skin;
    int x; // 390 on the previous arrow, 590 on the next one
    int32_t expected;
};

class SkinArrows : public FrontEndTest, public ::testing::WithParamInterface<sSkinCase> {};

const sSkinCase kSkinCases[] = {{0, 390, 6}, {6, 590, 0}, {3, 390, 2}, {3, 590, 4}, {5, 590, 6}};

TEST_P(SkinArrows, WrapOverSevenChoicesOnRelease) {
    const sSkinCase &c = GetParam();
    completeSettings.skin = c.skin;
    Mouse(c.x, 240, true);
    DisplaySkinSelection();
    DisplaySkinSelection();
    EXPECT_EQ(completeSettings.skin, c.skin) << "a held press does nothing";
    Mouse(c.x, 240, false);
    DisplaySkinSelection();
    EXPECT_EQ(completeSettings.skin, c.expected);
    EXPECT_EQ(Plays(snd_clickMenu), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SkinArrows, ::testing::ValuesIn(kSkinCases));

TEST_F(FrontEndTest, SkinShowsItsThumbnailOrTheTranslucentRandomPicture) {
    gDecaloScroll = 40;
    completeSettings.skin = 2;
    DisplaySkin();
    std::vector<fake::sBlit> thumb = Drawn(305, 73);
    ASSERT_EQ(thumb.size(), 1u);
    EXPECT_EQ(thumb[0].dx, 456);
    EXPECT_EQ(thumb[0].dy, 180);

    fake::pending = {};
    completeSettings.skin = 6;
    DisplaySkin();
    std::vector<fake::sBlit> random = Drawn(829, 239);
    ASSERT_EQ(random.size(), 1u);
    EXPECT_EQ(random[0].dx, 456);
    EXPECT_EQ(random[0].dy, 181);
    EXPECT_FLOAT_EQ(random[0].alpha, 0.8f);
}

// Each line fades in over about 200 frames and out over 200; the first line
// shown is row 1, then rows 2, 0 and 1 again.
TEST_F(FrontEndTest, CreditsFadeInTurn) {
    curName = 1;
    Alpha = 0.0f;
    AlphaSpeed = 0.005f;
    std::vector<float> order;
    float peak = 0.0f;
    for (int frame = 0; frame < 1250; ++frame) {
        fake::pending = {};
        DisplayCredits();
        for (const fake::sBlit &b : fake::pending.blits) {
            if (order.empty() || order.back() != b.x1) order.push_back(b.x1);
            peak = std::max(peak, b.alpha);
        }
    }
    EXPECT_EQ(order, (std::vector<float>{333, 582, 2, 333}));
    EXPECT_NEAR(peak, 1.0f, 0.006f);
}

// Frames are counted from entry: 32 of the main buttons sliding away, then
// the options. Returns the number of frames presented.
size_t RunOptions(std::function<void(size_t)> script) {
    fake::presented.clear();
    fake::onPresent = [&](size_t n) {
        script(n);
        if (n > 400) fake::quit = true;
    };
    DoTheOptions();
    fake::onPresent = nullptr;
    return fake::presented.size();
}

// The back button slides in over the options' first 20 frames and answers the
// press only then; everything then slides out (to 659, 21 frames later).
TEST_F(FrontEndTest, BackButtonIgnoresPressesWhileSliding) {
    Mouse(40, 470, false);
    const size_t frames = RunOptions([](size_t n) {
        if (n == 1) fake::leftButton = true;
    });
    EXPECT_EQ(frames, 32u + 40u);
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(gDecaloScroll, 640);
    EXPECT_EQ(gDecaloSpeed, -20);
    // Drawn while it slides, at its slide offset; not on the frame it is pressed.
    std::vector<float> backX;
    for (size_t f = 32; f < 52; ++f) {
        float x = 1000;
        for (const fake::sBlit &b : fake::presented[f].blits)
            if (b.x1 == 924 && b.y1 == 177) x = b.dx;
        backX.push_back(x);
    }
    EXPECT_EQ(backX.front(), -95);
    EXPECT_EQ(backX[18], -5);
    EXPECT_EQ(backX.back(), 1000);
}

// The click that opened the screen cannot act on what lies under it there.
TEST_F(FrontEndTest, PressHeldFromTheMainMenuIsIgnoredUntilReleased) {
    Mouse(40, 470, true);
    size_t frames = RunOptions([](size_t) {});
    EXPECT_TRUE(fake::quit) << "the held press never counted";
    EXPECT_GT(frames, 400u);

    fake::quit = false;
    frames = RunOptions([](size_t n) {
        if (n == 1) fake::leftButton = false;
        if (n == 60) fake::leftButton = true;
    });
    EXPECT_FALSE(fake::quit);
    EXPECT_LT(frames, 200u);
}

struct sNextVisitCase {
    const char *name;
    int x, y; // the pointer on the second visit
};

class NextVisit : public FrontEndTest, public ::testing::WithParamInterface<sNextVisitCase> {};

// Back pressed and held until the screen has gone; the button is let go
// elsewhere. Coming back with the pointer resting on a volume button or a
// scenery arrow is no click on it.
const sNextVisitCase kNextVisits[] = {{"MusicPlus", 310, 210}, {"PreviousScenery", 390, 240}};

TEST_P(NextVisit, PressHeldWhenTheScreenWasLeftIsNoClick) {
    const sNextVisitCase &c = GetParam();
    Mouse(40, 470, false);
    RunOptions([](size_t n) {
        if (n == 70) fake::leftButton = true;
    });
    ASSERT_FALSE(fake::quit);
    Mouse(c.x, c.y, false);
    RunOptions([](size_t n) {
        if (n == 70) fake::quit = true;
    });
    EXPECT_EQ(completeSettings.volZik, 9);
    EXPECT_EQ(completeSettings.skin, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NextVisit, ::testing::ValuesIn(kNextVisits),
                         [](const ::testing::TestParamInfo<sNextVisitCase> &i) { return std::string(i.param.name); });

// The window's scale, left of the credits: a release on a scale the screen
// holds chooses it for the window and for window.ini, with a click; one the
// screen cannot hold does nothing, and in full screen there is nothing there.
// The choices answer the pointer's tip, 8 left of and 14 above its position:
// 1X, 2X and 3X are centred on x 53, 95 and 137 over y 326 to 352.
TEST_F(FrontEndTest, WindowScaleChosenOnReleaseWhereTheScreenHoldsIt) {
    const struct {
        int largest;
        int x;    // the pointer, at y 353
        int want; // the scale after a click there, from 1
    } cases[] = {{2, 103, 2}, {2, 145, 1}, {3, 145, 3}, {3, 61, 1}, {3, 40, 1}, {0, 103, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE("largest " + std::to_string(c.largest) + " at x " + std::to_string(c.x));
        fake::largestWindowScale = c.largest;
        fake::windowScale = 1;
        gWindowSettings.scale = 1;
        fake::soundCalls.clear();
        Mouse(c.x, 353, false);
        RunOptions([](size_t n) {
            if (n == 80) fake::leftButton = true;
            if (n == 82) fake::leftButton = false;
            if (n == 90) fake::quit = true;
        });
        EXPECT_EQ(fake::windowScale, c.want);
        EXPECT_EQ(gWindowSettings.scale, c.want);
        EXPECT_EQ(Plays(snd_clickMenu), c.want != 1 ? 1 : 0);
        fake::quit = false;
    }
}

// Leaving and coming back continues the fade where it stopped.
TEST_F(FrontEndTest, CreditsContinueOnTheNextVisit) {
    curName = 1;
    Alpha = 0.0f;
    AlphaSpeed = 0.005f;
    // The opacity of every credit line drawn, in order.
    auto creditAlphas = [] {
        std::vector<float> alphas;
        for (const fake::sFrame &f : fake::presented)
            for (const fake::sBlit &b : f.blits)
                if (b.y1 == 374) alphas.push_back(b.alpha);
        return alphas;
    };
    Mouse(600, 20, false);
    RunOptions([](size_t n) {
        if (n == 150) fake::quit = true;
    });
    ASSERT_FALSE(creditAlphas().empty());
    const float stopped = creditAlphas().back();
    EXPECT_GT(stopped, 0.3f);
    fake::quit = false;
    RunOptions([](size_t n) {
        if (n == 40) fake::quit = true;
    });
    ASSERT_FALSE(creditAlphas().empty());
    EXPECT_NEAR(creditAlphas().front(), stopped + 0.005f, 1e-4f);
}

} // namespace
