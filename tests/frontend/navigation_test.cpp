// The screens without a mouse: a press counts once, the focus moves and
// swells, Enter chooses and Escape goes back; the pointer moving hides it.
#include "tests/frontend/frontend_fixture.h"

#include "frontend/navigation.h"
#include "frontend/windowsettings.h"

#include <map>

namespace {

// Keys held on given frames of a screen's run: frame -> key.
struct sKeyScript {
    std::map<size_t, EKeyboardLayout> held;
    size_t frame = 0;
};
sKeyScript gScript;

// Each key of the list is pressed for three frames, then let go for three.
void Script(std::initializer_list<EKeyboardLayout> keys, size_t from) {
    gScript = {};
    size_t f = from;
    for (EKeyboardLayout k : keys) {
        for (size_t i = 0; i < 3; ++i) gScript.held[f + i] = k;
        f += 6;
    }
    fake::keyDown = [](EKeyboardLayout key) {
        auto it = gScript.held.find(gScript.frame);
        return it != gScript.held.end() && it->second == key;
    };
    fake::onPresent = [](size_t n) {
        gScript.frame = n;
        if (n > 2000) fake::quit = true;
    };
}

class Navigation : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // A pointer move hides whatever focus an earlier test left.
        Mouse(-1, -1, false);
        ReadOneFrame();
        Mouse(-2, -2, false);
        ReadOneFrame();
    }
    static void ReadOneFrame() {
        sFocus f;
        FollowPointer(f);
        DisplayMenusMain();
        ReadNavigation();
    }
};

TEST_F(Navigation, APressCountsOnceAndAHeldKeyIsForgotten) {
    bool enter = true;
    fake::keyDown = [&](EKeyboardLayout key) { return enter && key == K_VK_RETURN; };
    EXPECT_EQ(ReadNavigation(), NAV_CHOOSE);
    EXPECT_EQ(ReadNavigation(), NAV_NONE);
    enter = false;
    EXPECT_EQ(ReadNavigation(), NAV_NONE);
    enter = true;
    ForgetHeldNavigation();
    EXPECT_EQ(ReadNavigation(), NAV_NONE) << "a key held when the screen opened is no press";
    const std::pair<EKeyboardLayout, ENUM_NAV> moves[] = {{K_VK_UP, NAV_UP},       {K_VK_DOWN, NAV_DOWN},
                                                          {K_VK_LEFT, NAV_LEFT},   {K_VK_RIGHT, NAV_RIGHT},
                                                          {K_VK_ESCAPE, NAV_BACK}, {K_VK_SPACE, NAV_NONE}};
    for (const auto &[key, nav] : moves) {
        fake::keyDown = [key = key](EKeyboardLayout k) { return k == key; };
        EXPECT_EQ(ReadNavigation(), nav) << int(key);
        fake::keyDown = nullptr;
        ReadNavigation();
    }
}

// The first key wakes the focus on 1 PLAYER; arrows move it round; Escape goes
// to QUIT; Enter chooses on its first frame only. The focused button swells as
// under the pointer, and a pointer move hides the focus.
TEST_F(Navigation, MainButtonsFollowTheKeys) {
    gDecaloScroll = 0;
    struct {
        EKeyboardLayout key;
        int focused;
        ENUM_ACTION action;
    } steps[] = {
        {K_VK_DOWN, 0, ENOTHING}, {K_VK_DOWN, 1, ENOTHING},   {K_VK_UP, 0, ENOTHING},  {K_VK_UP, 3, ENOTHING},
        {K_VK_DOWN, 0, ENOTHING}, {K_VK_ESCAPE, 3, ENOTHING}, {K_VK_RETURN, 3, EQUIT},
    };
    for (const auto &s : steps) {
        fake::keyDown = [&](EKeyboardLayout k) { return k == s.key; };
        EXPECT_EQ(DisplayMenusMain(), s.action);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(DisplayMenusMain(), ENOTHING) << "held, not pressed again";
        fake::keyDown = nullptr;
        DisplayMenusMain();
        for (int row = 0; row < 4; ++row) EXPECT_EQ(menuMain[row].sine > 0.0f, row == s.focused) << row;
    }
    // Swelling exactly as under the pointer: the same phase after the same frames.
    ResetZ();
    for (int i = 0; i < 7; ++i) DisplayMenusMain();
    const float keyed = menuMain[3].sine;
    Mouse(300, 210, false); // on 2 PLAYERS
    DisplayMenusMain();
    ResetZ();
    for (int i = 0; i < 7; ++i) DisplayMenusMain();
    EXPECT_FLOAT_EQ(menuMain[1].sine, keyed);
    EXPECT_EQ(menuMain[3].sine, 0.0f) << "the pointer moved: the focus is hidden";
}

// A pointer resting on OPTIONS swells it and is drawn; once a key moves the focus,
// only the focused button swells, marked either side, and the pointer is hidden;
// a pointer move brings the pointer and its hover back.
TEST_F(Navigation, KeysHideThePointerAndItsHoverUntilItMoves) {
    gDecaloScroll = 0;
    ResetZ();
    const auto frame = [] {
        fake::pending = {};
        DisplayMenusMain();
        DisplayMouse();
    };
    const auto pointerDrawn = [] { return !Drawn(706, 0).empty(); };
    Mouse(328, 240, false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_GT(menuMain[2].sine, 0.0f);
    EXPECT_TRUE(pointerDrawn());
    const size_t plain = fake::pending.blits.size();

    fake::keyDown = [](EKeyboardLayout k) { return k == K_VK_DOWN; };
    frame();
    fake::keyDown = nullptr;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(menuMain[2].sine, 0.0f) << "the resting pointer's button still swells";
    EXPECT_GT(menuMain[0].sine, 0.0f);
    EXPECT_FALSE(pointerDrawn());
    EXPECT_EQ(fake::pending.blits.size(), plain - 1 + 2) << "the pointer gone, the two marks drawn";

    Mouse(329, 240, false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_GT(menuMain[2].sine, 0.0f);
    EXPECT_TRUE(pointerDrawn());
    EXPECT_EQ(fake::pending.blits.size(), plain);
}

// From the main menu's Enter through the screen: the first Enter shows the
// focus on Play, the second starts the match; Escape leaves without one.
TEST_F(Navigation, PreGameEndsWithEnterOnPlayOrEscape) {
    struct {
        std::initializer_list<EKeyboardLayout> keys;
        bool play;
        int32_t mode, difficulty, blobSize;
    } cases[] = {
        {{K_VK_RETURN, K_VK_RETURN}, true, 0, 0, 4},
        {{K_VK_ESCAPE}, false, 0, 0, 4},
        // Up from Play: difficulty, then group size, then the mode. Alone, the
        // difficulty row goes on past HARD to EXPERT and stops there.
        {{K_VK_RETURN, K_VK_UP, K_VK_RIGHT, K_VK_RIGHT, K_VK_RIGHT, K_VK_RIGHT, K_VK_UP, K_VK_LEFT, K_VK_UP, K_VK_LEFT,
          K_VK_DOWN, K_VK_DOWN, K_VK_DOWN, K_VK_RETURN},
         true,
         2,
         3,
         3},
        // In animals-and-food mode the group-size row is skipped.
        {{K_VK_RETURN, K_VK_UP, K_VK_UP, K_VK_UP, K_VK_RIGHT, K_VK_DOWN, K_VK_RIGHT, K_VK_DOWN, K_VK_RETURN},
         true,
         1,
         1,
         4},
        // Down from Play is the back button.
        {{K_VK_RETURN, K_VK_DOWN, K_VK_RETURN}, false, 0, 0, 4},
    };
    int visit = 0;
    for (const auto &c : cases) {
        completeSettings.difficulty = 0;
        completeSettings.moxelMoxel = 4;
        gGameMode = 0;
        // The focus stays from one visit to the next unless the pointer moves.
        ++visit;
        Mouse(-3 - visit, -3, false);
        // The main buttons slide out and the screen in: it rests from frame 66.
        Script(c.keys, 70);
        EXPECT_EQ(DisplayMenuBeforeGame(), c.play);
        EXPECT_FALSE(fake::quit);
        EXPECT_EQ(gGameMode, c.mode);
        EXPECT_EQ(completeSettings.difficulty, c.difficulty);
        EXPECT_EQ(completeSettings.moxelMoxel, c.blobSize);
        fake::presented.clear();
    }
}

// Arrows pick a row; left and right change its volume or scenery; Escape leaves.
TEST_F(Navigation, OptionsRowsAnswerLeftAndRight) {
    completeSettings.volZik = 14;
    completeSettings.skin = 0;
    Mouse(-3, -3, false);
    Script({K_VK_DOWN, K_VK_RIGHT, K_VK_LEFT, K_VK_DOWN, K_VK_LEFT, K_VK_DOWN, K_VK_LEFT, K_VK_ESCAPE}, 70);
    DoTheOptions();
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(completeSettings.volZik, 13) << "14 stays 14, then one less";
    EXPECT_EQ(completeSettings.volSfx, 6);
    EXPECT_EQ(completeSettings.skin, 6) << "before the first scenery comes the random one";
    EXPECT_EQ(gDecaloScroll, 640);
    // A pointer move on the next visit hides the focus again, for the tests after this one.
    Mouse(-9, -9, false);
    fake::quit = true;
    DoTheOptions();
}

// With a window to scale, the scale's row stands between the scenery and the
// row of screens: left and right step through the scales the screen holds.
// Where there is none (full screen), the keys pass over it: a fifth Down is BACK.
TEST_F(Navigation, OptionsWindowScaleRowWhereTheWindowIsScaled) {
    fake::largestWindowScale = 2;
    gWindowSettings.scale = 1;
    Mouse(-3, -3, false);
    Script({K_VK_DOWN, K_VK_DOWN, K_VK_DOWN, K_VK_DOWN, K_VK_RIGHT, K_VK_RIGHT, K_VK_LEFT, K_VK_RIGHT, K_VK_ESCAPE},
           70);
    DoTheOptions();
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(fake::windowScale, 2) << "1, 2, 2 (3 does not fit), 1, 2";
    EXPECT_EQ(gWindowSettings.scale, 2);
    Mouse(-9, -9, false);
    fake::quit = true;
    DoTheOptions();

    fake::quit = false;
    fake::presented.clear();
    fake::largestWindowScale = 0;
    fake::windowScale = 1;
    Mouse(-3, -3, false);
    Script({K_VK_DOWN, K_VK_DOWN, K_VK_DOWN, K_VK_DOWN, K_VK_DOWN, K_VK_RETURN}, 70);
    DoTheOptions();
    EXPECT_FALSE(fake::quit) << "Enter on BACK left the screen";
    EXPECT_EQ(fake::windowScale, 1);
    Mouse(-9, -9, false);
    fake::quit = true;
    DoTheOptions();
}

} // namespace
