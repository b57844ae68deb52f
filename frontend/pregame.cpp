#include "frontend/pregame.h"

#include <algorithm>

#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/settings.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KWindow.h"

const smenus difficulty[3] = {
    {0, 1, 311, 104, 340, 250, 360, 0.0f},
    {0, 105, 311, 257, 340, 350, 360, 0.0f},
    {0, 258, 311, 364, 340, 500, 360, 0.0f},
};

const smenus moxelCnt[4] = {
    {0, 774, 210, 800, 235, 380, 327, 0.0f},
    {0, 815, 210, 841, 235, 430, 327, 0.0f},
    {0, 853, 210, 879, 235, 480, 327, 0.0f},
    {0, 893, 210, 920, 235, 530, 327, 0.0f},
};

int32_t moxelcountSettings[3] = {4, 0, 2};
bool playLaunched = false;

namespace {

constexpr int kCaptionRow = 8;   // rows 8 to 10: the game mode captions
constexpr int kPictureRow = 17;  // rows 17 to 19: the game mode pictures
constexpr int kDifficultyRow = 11;
constexpr int kHeadingRow = 15;
constexpr int32_t kGroupSizeId = 23;
constexpr int32_t kFoodMode = 1;

// The selectors' hot spots sit 8 left of and 4 above the pointer's position.
struct sPoint {
    int32_t x, y;
};
sPoint SelectorPoint() { return {KInput::getMouseX() - 8, KInput::getMouseY() - 4}; }

// A press on the caption or the picture of another mode selects it at once.
void SelectModeOnPress(const smenus &item, int32_t mode, sPoint p, bool down) {
    if (down && IsInside(item, p.x, p.y) && gGameMode != mode) {
        PlayClickSound();
        gGameMode = mode;
    }
}

// The chosen item of a row of choices is drawn in place, the others a pixel
// lower and half faded.
void DisplayChoice(const smenus &item, bool chosen) {
    if (chosen)
        DisplayItem(item, item.dx + gDecaloScroll, item.dy);
    else
        DisplayItemFaded(item, item.dx + gDecaloScroll, item.dy + 1, 0.5f);
}

// The left button as the difficulty and group-size rows saw it at their
// previous call, to tell a release. Up again on every visit: a press still
// held when the screen was last left is not let go here.
bool gDifficultyWasDown = false;
bool gGroupSizeWasDown = false;

int32_t ValidGroupSize(int32_t size) { return size >= 2 && size <= 5 ? size : 2; }

} // namespace

void DisplayGameMode() {
    const sPoint p = SelectorPoint();
    const bool down = MenuButtonDown();
    for (int32_t m = 0; m < 3; ++m) {
        const smenus &caption = menuMain[kCaptionRow + m];
        const smenus &picture = menuMain[kPictureRow + m];
        SelectModeOnPress(caption, m, p, down);
        if (gGameMode == m) {
            DisplayItemFaded(caption, caption.dx + gDecaloScroll, caption.dy, 1.0f);
            DisplayItemFaded(picture, picture.dx + gDecaloScroll, picture.dy, 1.0f);
        } else {
            DisplayItemFaded(caption, caption.dx + gDecaloScroll, caption.dy + 1, 0.5f);
            DisplayItemFaded(picture, picture.dx + gDecaloScroll, picture.dy, 0.7f);
        }
    }
    for (int32_t m = 0; m < 3; ++m) SelectModeOnPress(menuMain[kPictureRow + m], m, p, down);
}

void DisplayDifficultyLevel() {
    const sPoint p = SelectorPoint();
    const bool down = MenuButtonDown();
    for (int32_t row = 0; row < 3; ++row) {
        const smenus &item = difficulty[row];
        if (!down && gDifficultyWasDown && IsInside(item, p.x, p.y) && completeSettings.difficulty != row) {
            PlayClickSound();
            completeSettings.difficulty = row;
        }
        DisplayChoice(item, completeSettings.difficulty == row);
    }
    gDifficultyWasDown = down;
}

void DisplayMoxelCount() {
    // Animals and food vanish in pairs: that mode has no group size.
    if (gGameMode == kFoodMode) return;
    moxelcountSettings[0] = ValidGroupSize(completeSettings.moxelMoxel);
    moxelcountSettings[2] = ValidGroupSize(completeSettings.moxelWater);

    const sPoint p = SelectorPoint();
    const bool down = MenuButtonDown();
    int32_t &size = moxelcountSettings[gGameMode];
    for (int32_t row = 0; row < 4; ++row) {
        const smenus &item = moxelCnt[row];
        if (!down && gGroupSizeWasDown && IsInside(item, p.x, p.y) && size != row + 2) {
            PlayClickSound();
            size = row + 2;
        }
        DisplayChoice(item, size == row + 2);
    }
    gGroupSizeWasDown = down;

    completeSettings.moxelMoxel = moxelcountSettings[0];
    completeSettings.moxelWater = moxelcountSettings[2];
}

bool DisplayPlayNow() {
    // The two pictures take turns: two frames of the first, three of the second.
    static int32_t a = 0;
    const sPoint p = SelectorPoint();
    const bool down = MenuButtonDown();
    const int16_t x = static_cast<int16_t>(252 + gDecaloScroll);
    if (a <= 1)
        surf_elements->blitAlphaRect(392, 176, 528, 233, x, 423);
    else
        surf_elements->blitAlphaRect(531, 176, 667, 234, x, 423);
    a = (a + 1) % 5;
    return down && p.x >= 252 && p.x <= 388 && p.y >= 423 && p.y <= 480;
}

bool DisplayMenuBeforeGame() {
    IgnoreHeldButton();
    gDifficultyWasDown = false;
    gGroupSizeWasDown = false;
    PlayClickSound();
    RemoveTheMainInfo();
    playLaunched = false;
    gDecaloSpeed = -20;
    gDecaloScroll = 640;
    PlayScrollSound();
    for (;;) {
        surf_menu->blitRect(0, 0, 640, 480, 0, 0);
        gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
        DisplayLogo();

        for (int row = kDifficultyRow; row <= kDifficultyRow + 2; ++row) {
            const smenus &item = menuMain[row];
            if (gGameMode == kFoodMode && item.id == kGroupSizeId) continue;
            DisplayItem(item, item.dx + gDecaloScroll, item.dy);
        }
        DisplayItem(menuMain[kHeadingRow], menuMain[kHeadingRow].dx + gDecaloScroll, menuMain[kHeadingRow].dy);

        DisplayGameMode();
        DisplayDifficultyLevel();
        DisplayMoxelCount();

        // Back and Play both slide everything out: the items to the right, the
        // back button to the left. Play still counts while Back's slide runs.
        if (DoTheBackButton()) {
            SlideOutWithTheBackButton();
            PlayScrollSound();
        }
        if (!playLaunched && DisplayPlayNow()) {
            playLaunched = true;
            SlideOutWithTheBackButton();
            PlayClickSound();
        }

        DisplayMouse();
        KWindow::flipBackBuffer(true);
        // The scroll is left just past 640 for the main buttons to slide back from.
        if (gDecaloScroll > 640) {
            gDecaloSpeed = -20;
            return playLaunched;
        }
        if (KWindow::isQuit()) return false;
    }
}
