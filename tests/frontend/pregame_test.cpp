// The pre-game screen: game mode on the press, difficulty and group size on
// the release, the Play button, and how the screen ends.
#include "tests/frontend/frontend_fixture.h"

#include <string>

namespace {

struct sModeCase {
    int32_t from;
    int x, y;
    int32_t expected;
};

class GameMode : public FrontEndTest, public ::testing::WithParamInterface<sModeCase> {};

// Hot spots are 8 left of and 4 above the pointer. The blob caption rests at
// (54, 260)-(206, 287); the pictures at y 160 to 258.
const sModeCase kModeCases[] = {
    {0, 300, 270, 1}, // animals-and-food caption
    {0, 500, 270, 2}, // water caption
    {2, 62, 264, 0},  // blob caption, top-left corner
    {2, 214, 291, 0}, // blob caption, bottom-right corner
    {2, 61, 264, 2},  // just left of it
    {0, 330, 200, 1}, // animals-and-food picture
    {1, 500, 200, 2}, // water picture
    {1, 100, 200, 0}, // blob picture
};

TEST_P(GameMode, ChosenOnThePress) {
    const sModeCase &c = GetParam();
    gGameMode = c.from;
    Mouse(c.x, c.y, true);
    DisplayGameMode();
    EXPECT_EQ(gGameMode, c.expected);
    EXPECT_EQ(Plays(snd_clickMenu), c.expected != c.from ? 1 : 0);
    // Pressing the mode already chosen again is silent.
    DisplayGameMode();
    EXPECT_EQ(Plays(snd_clickMenu), c.expected != c.from ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GameMode, ::testing::ValuesIn(kModeCases));

TEST_F(FrontEndTest, ChosenModeInPlaceOthersLowerAndFaded) {
    gGameMode = 1;
    gDecaloScroll = 100;
    DisplayGameMode();
    const struct {
        float x1, y1;
        float dx, dy, alpha;
    } expected[] = {
        {230, 281, 154, 261, 0.5f}, {387, 281, 374, 260, 1.0f}, {490, 281, 546, 261, 0.5f}, // captions
        {2, 440, 160, 160, 0.7f},   {153, 440, 350, 160, 1.0f}, {305, 440, 535, 160, 0.7f}, // pictures
    };
    for (const auto &e : expected) {
        std::vector<fake::sBlit> drawn = Drawn(e.x1, e.y1);
        ASSERT_EQ(drawn.size(), 1u) << e.x1 << ", " << e.y1;
        EXPECT_EQ(drawn[0].dx, e.dx);
        EXPECT_EQ(drawn[0].dy, e.dy);
        EXPECT_FLOAT_EQ(drawn[0].alpha, e.alpha);
    }
}

struct sStep {
    int x, y;
    bool down;
};

struct sReleaseCase {
    const char *name;
    int32_t mode;
    std::vector<sStep> steps;
    int32_t difficulty, moxelMoxel, moxelWater; // afterwards
};

class ReleaseSelectors : public FrontEndTest, public ::testing::WithParamInterface<sReleaseCase> {};

// Difficulty 2 rests at (500, 360)-(606, 389): the pointer from (508, 364) to
// (614, 393). Group size 5 rests at (530, 327)-(557, 352), size 3 at (430, 327).
const sReleaseCase kReleaseCases[] = {
    {"DifficultyOnRelease", 0, {{560, 380, true}, {560, 380, true}, {560, 380, false}}, 2, 4, 2},
    {"DifficultyReleasedOutside", 0, {{560, 380, true}, {560, 420, false}}, 0, 4, 2},
    {"DifficultyPressedOutside", 0, {{560, 420, true}, {560, 380, false}}, 2, 4, 2},
    {"DifficultyCorner", 0, {{614, 393, true}, {614, 393, false}}, 2, 4, 2},
    {"DifficultyPastCorner", 0, {{615, 393, true}, {615, 393, false}}, 0, 4, 2},
    {"BlobGroupSize", 0, {{545, 340, true}, {545, 340, false}}, 0, 5, 2},
    {"WaterGroupSize", 2, {{445, 340, true}, {445, 340, false}}, 0, 4, 3},
    {"GroupSizeReleasedOutside", 2, {{445, 340, true}, {445, 300, false}}, 0, 4, 2},
    {"NoGroupSizeForAnimalsAndFood", 1, {{545, 340, true}, {545, 340, false}}, 0, 4, 2},
    // Alone, EXPERT sits where ONLINE is for two: centred on x 535 from y 428.
    {"ExpertOnRelease", 0, {{543, 440, true}, {543, 440, false}}, 3, 4, 2},
    {"ExpertReleasedOutside", 0, {{543, 440, true}, {543, 500, false}}, 0, 4, 2},
};

TEST_P(ReleaseSelectors, ChosenOnReleaseInside) {
    const sReleaseCase &c = GetParam();
    gGameMode = c.mode;
    for (const sStep &s : c.steps) {
        Mouse(s.x, s.y, s.down);
        DisplayDifficultyLevel();
        DisplayMoxelCount();
    }
    EXPECT_EQ(completeSettings.difficulty, c.difficulty);
    EXPECT_EQ(completeSettings.moxelMoxel, c.moxelMoxel);
    EXPECT_EQ(completeSettings.moxelWater, c.moxelWater);
}

INSTANTIATE_TEST_SUITE_P(Table, ReleaseSelectors, ::testing::ValuesIn(kReleaseCases),
                         [](const ::testing::TestParamInfo<sReleaseCase> &i) { return std::string(i.param.name); });

// Back pressed and held until the screen has gone, the button let go
// elsewhere: coming back with the pointer on a difficulty or a group size is
// no click on it.
TEST_F(FrontEndTest, PressHeldWhenThePreGameScreenWasLeftIsNoClick) {
    const sStep visits[] = {{560, 380, false}, {545, 340, false}}; // difficulty 2, group size 5
    for (const sStep &second : visits) {
        Mouse(40, 470, false);
        fake::presented.clear();
        fake::onPresent = [](size_t n) {
            if (n == 70) fake::leftButton = true;
        };
        ASSERT_FALSE(DisplayMenuBeforeGame());
        Mouse(second.x, second.y, second.down);
        fake::presented.clear();
        fake::onPresent = [](size_t n) {
            if (n == 70) fake::quit = true;
        };
        EXPECT_FALSE(DisplayMenuBeforeGame());
        fake::quit = false;
        EXPECT_EQ(completeSettings.difficulty, 0);
        EXPECT_EQ(completeSettings.moxelMoxel, 4);
    }
}

// Each mode shows its own group size; animals-and-food mode shows none.
TEST_F(FrontEndTest, GroupSizeShownPerMode) {
    completeSettings.moxelMoxel = 5;
    completeSettings.moxelWater = 9; // out of range: shown and kept as 2
    const struct {
        int32_t mode;
        float chosenX1; // 0: nothing drawn
    } cases[] = {{0, 893}, {2, 774}, {1, 0}};
    for (const auto &c : cases) {
        gGameMode = c.mode;
        fake::pending = {};
        DisplayMoxelCount();
        if (c.chosenX1 == 0) {
            EXPECT_TRUE(fake::pending.blits.empty());
            continue;
        }
        ASSERT_EQ(fake::pending.blits.size(), 4u);
        for (const fake::sBlit &b : fake::pending.blits) {
            const bool chosen = b.x1 == c.chosenX1;
            EXPECT_EQ(b.kind, chosen ? fake::eBlit::Alpha : fake::eBlit::Fx);
            EXPECT_EQ(b.dy, chosen ? 327 : 328);
        }
    }
    EXPECT_EQ(completeSettings.moxelMoxel, 5);
    EXPECT_EQ(completeSettings.moxelWater, 2);
}

// Two frames of the first picture, three of the second, over and over.
TEST_F(FrontEndTest, PlayButtonFlickers) {
    std::string seen;
    for (int i = 0; i < 15; ++i) {
        fake::pending = {};
        EXPECT_FALSE(DisplayPlayNow());
        ASSERT_EQ(fake::pending.blits.size(), 1u);
        seen += fake::pending.blits[0].x1 == 392 ? 'a' : 'b';
    }
    const std::string cycle = "aabbbaabbbaabbbaabbb";
    EXPECT_NE(cycle.find(seen), std::string::npos) << seen;
    // The hit box is the fixed rectangle (252, 423)-(388, 480), 8 left of and 4 above the pointer.
    Mouse(260, 427, true);
    EXPECT_TRUE(DisplayPlayNow());
    Mouse(396, 484, true);
    EXPECT_TRUE(DisplayPlayNow());
    Mouse(397, 484, true);
    EXPECT_FALSE(DisplayPlayNow());
}

struct sEnding {
    const char *name;
    std::vector<std::pair<size_t, sStep>> script; // from the frame given: the pointer and button
    bool closeAt100;
    bool expected;
    int playPresses; // frames on which a Play picture was drawn after the first press
};

class Ending : public FrontEndTest, public ::testing::WithParamInterface<sEnding> {};

// Frames count from entry: 32 of the main buttons sliding away, then the
// screen, whose back button rests from its 20th frame.
const sEnding kEndings[] = {
    {"Play", {{60, {320, 450, true}}, {64, {320, 450, false}}}, false, true, 0},
    {"PlayTwice", {{60, {320, 450, true}}, {63, {320, 450, false}}, {66, {320, 450, true}}}, false, true, 0},
    {"Back", {{60, {40, 470, true}}, {64, {40, 470, false}}}, false, false, 0},
    {"PlayWhileBackSlidesOut",
     {{60, {40, 470, true}}, {64, {320, 450, false}}, {70, {320, 450, true}}},
     false,
     true,
     0},
    {"WindowClosed", {}, true, false, 0},
};

TEST_P(Ending, PlayOrBackSlidesOut) {
    const sEnding &c = GetParam();
    Mouse(600, 20, false);
    int playDrawnAfterPress = 0;
    bool pressed = false;
    fake::onPresent = [&](size_t n) {
        for (const auto &[frame, step] : c.script)
            if (n == frame) Mouse(step.x, step.y, step.down);
        if (c.closeAt100 && n == 100) fake::quit = true;
        if (n > 400) fake::quit = true;
        for (const fake::sBlit &b : fake::presented.back().blits)
            if (b.y1 == 176 && pressed) ++playDrawnAfterPress;
        pressed = pressed || playLaunched;
    };
    EXPECT_EQ(DisplayMenuBeforeGame(), c.expected);
    EXPECT_EQ(playDrawnAfterPress, c.playPresses);
    if (!c.closeAt100) {
        EXPECT_GT(gDecaloScroll, 640);
        EXPECT_EQ(gDecaloSpeed, -20);
        EXPECT_LT(fake::presented.size(), 400u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Ending, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<sEnding> &i) { return std::string(i.param.name); });

} // namespace
