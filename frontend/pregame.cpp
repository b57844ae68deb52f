#include "frontend/pregame.h"

#include <algorithm>
#include <cmath>

#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/online.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KWindow.h"
#include "match/rules/difficulty.h"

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

constexpr int kCaptionRow = 8;  // rows 8 to 10: the game mode captions
constexpr int kPictureRow = 17; // rows 17 to 19: the game mode pictures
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

// The left button as the difficulty and group-size rows saw it at their
// previous call, to tell a release. Up again on every visit: a press still
// held when the screen was last left is not let go here.
bool gDifficultyWasDown = false;
bool gGroupSizeWasDown = false;

int32_t ValidGroupSize(int32_t size) { return size >= 2 && size <= 5 ? size : 2; }

// The rows the keys move through, top to bottom; the group size is skipped in
// the mode that has none. Each row's chosen item swells while it has the focus.
enum ENUM_PREGAMEROW {
    PREGAME_MODE,
    PREGAME_GROUP,
    PREGAME_DIFFICULTY,
    PREGAME_PLAY,
    PREGAME_ONLINE,
    PREGAME_BACK,
    PREGAME_ROWS
};
sFocus gPreGameFocus;
smenus gRowSwell[PREGAME_ROWS] = {};

// The two-player road offers a match against a player on another machine: the ONLINE
// caption right of Play, centred on x 535 over the band y 428 to 454.
bool gOnlineOffered = false;
constexpr int32_t kOnlineCentreX = 535;
constexpr int32_t kOnlineY = 428;
// Alone against the computer that place holds the fourth difficulty instead: EXPERT,
// the computer that plans its chains.
constexpr const char *kExpertCaption = "EXPERT";
// The Play button's place.
constexpr int32_t kPlayLeft = 252, kPlayTop = 423, kPlayWidth = 136, kPlayHeight = 57;

bool RowSkipped(int32_t row) {
    return (row == PREGAME_GROUP && gGameMode == kFoodMode) || (row == PREGAME_ONLINE && !gOnlineOffered);
}

void MoveRowFocus(int32_t step) {
    StepFocus(gPreGameFocus, PREGAME_ROWS, step, PREGAME_PLAY);
    while (RowSkipped(gPreGameFocus.index)) StepFocus(gPreGameFocus, PREGAME_ROWS, step == 0 ? 1 : step, PREGAME_PLAY);
}

// Left and right on a row: the next or previous mode, difficulty or group size.
void StepChoice(int32_t row, int32_t step) {
    switch (row) {
    case PREGAME_MODE: gGameMode = (gGameMode + step + 3) % 3; break;
    case PREGAME_DIFFICULTY: {
        const int32_t highest = gOnlineOffered ? DIFFICULTY_HARD : DIFFICULTY_PLANNER;
        const int32_t next = std::min(completeSettings.difficulty, highest) + step;
        if (next < 0 || next > highest) return;
        completeSettings.difficulty = next;
        break;
    }
    case PREGAME_GROUP: {
        int32_t &size = gGameMode == 0 ? completeSettings.moxelMoxel : completeSettings.moxelWater;
        const int32_t next = ValidGroupSize(size) + step;
        if (next < 2 || next > 5) return;
        size = next;
        break;
    }
    default: return;
    }
    PlayClickSound();
}

struct sPreGameKeys {
    bool play, back, online;
};

sPreGameKeys ReadPreGameKeys() {
    FollowPointer(gPreGameFocus);
    const ENUM_NAV nav = ReadNavigation();
    sPreGameKeys keys{false, false, false};
    if (playLaunched || gDecaloScroll != 0 || gBackDecaloSpeed != 0) return keys;
    switch (nav) {
    case NAV_UP: MoveRowFocus(-1); break;
    case NAV_DOWN: MoveRowFocus(1); break;
    case NAV_LEFT: StepChoice(gPreGameFocus.index, -1); break;
    case NAV_RIGHT: StepChoice(gPreGameFocus.index, 1); break;
    case NAV_CHOOSE:
        keys.play = gPreGameFocus.index == PREGAME_PLAY;
        keys.back = gPreGameFocus.index == PREGAME_BACK;
        keys.online = gPreGameFocus.index == PREGAME_ONLINE;
        if (gPreGameFocus.index == kNoFocus) MoveRowFocus(0);
        break;
    case NAV_BACK: keys.back = true; break;
    default: break;
    }
    return keys;
}

float RowZoom(int32_t row) { return HoverZoom(gRowSwell[row]); }

void AdvanceRowSwells() {
    // The ONLINE caption also swells under the pointer, and advances its own.
    for (int32_t row = 0; row < PREGAME_ROWS; ++row)
        if (row != PREGAME_ONLINE) AdvanceHover(gRowSwell[row], IsFocused(gPreGameFocus, row));
}

// The chosen item of a row, swollen while its row has the focus.
void DisplayChosen(const smenus &item, int32_t x, int32_t y, int32_t row) {
    if (gRowSwell[row].sine == 0.0f) {
        DisplayItem(item, x, y);
        return;
    }
    DisplayItemZoomed(item, x, y, RowZoom(row));
}

// The chosen item of a row of choices is drawn in place, the others a pixel
// lower and half faded.
void DisplayChoice(const smenus &item, bool chosen, int32_t row) {
    if (chosen)
        DisplayChosen(item, item.dx + gDecaloScroll, item.dy, row);
    else
        DisplayItemFaded(item, item.dx + gDecaloScroll, item.dy + 1, 0.5f);
}

// The ONLINE caption: drawn and swollen like an item; true on a fresh press on it.
bool DisplayOnlineCaption() {
    static bool wasDown = true;
    const char *caption = "ONLINE";
    const int32_t width = TextWidth(caption, TEXT_LARGE);
    const smenus spot = {0, 0, 0, width, TextHeight(TEXT_LARGE), kOnlineCentreX - width / 2, kOnlineY, 0.0f};
    const int32_t x = KInput::getMouseX();
    const int32_t y = KInput::getMouseY();
    const bool down = MenuButtonDown();
    const bool pressed = down && !wasDown && IsInside(spot, x, y);
    wasDown = down;
    AdvanceHover(gRowSwell[PREGAME_ONLINE],
                 IsFocused(gPreGameFocus, PREGAME_ONLINE) || (IsInside(spot, x, y) && PointerShown()));
    DisplayTextCentred(caption, kOnlineCentreX + gDecaloScroll, kOnlineY, TEXT_LARGE, 1.0f, RowZoom(PREGAME_ONLINE));
    return pressed;
}

// EXPERT at ONLINE's place: chosen like the other difficulties, drawn like them in
// place when chosen (swollen while the row has the focus) and a pixel lower, half
// faded, when not; a release on it chooses it.
void DisplayExpertCaption(bool wasDown, bool down) {
    const int32_t width = TextWidth(kExpertCaption, TEXT_LARGE);
    const smenus spot = {0, 0, 0, width, TextHeight(TEXT_LARGE), kOnlineCentreX - width / 2, kOnlineY, 0.0f};
    const sPoint p = SelectorPoint();
    const bool chosen = completeSettings.difficulty == DIFFICULTY_PLANNER;
    if (!down && wasDown && !chosen && IsInside(spot, p.x, p.y)) {
        PlayClickSound();
        completeSettings.difficulty = DIFFICULTY_PLANNER;
    }
    if (chosen)
        DisplayTextCentred(kExpertCaption, kOnlineCentreX + gDecaloScroll, kOnlineY, TEXT_LARGE, 1.0f,
                           gRowSwell[PREGAME_DIFFICULTY].sine == 0.0f ? 1.0f : RowZoom(PREGAME_DIFFICULTY));
    else
        DisplayTextCentred(kExpertCaption, kOnlineCentreX + gDecaloScroll, kOnlineY + 1, TEXT_LARGE, 0.5f);
}

// The row the keys are on, marked: a row of choices as a whole, Play, ONLINE.
void DisplayRowMark() {
    if (gDecaloScroll != 0 || playLaunched) return;
    const auto row = [](const smenus &first, const smenus &last) {
        DisplayFocusMarks(first.dx, first.dy, last.dx + last.x2 - last.x1, last.dy + last.y2 - last.y1, 8);
    };
    switch (gPreGameFocus.index) {
    case PREGAME_MODE: row(menuMain[kCaptionRow], menuMain[kCaptionRow + 2]); break;
    case PREGAME_GROUP: row(moxelCnt[0], moxelCnt[3]); break;
    case PREGAME_DIFFICULTY:
        // Alone, the row goes on to EXPERT.
        if (!gOnlineOffered) {
            const int32_t half = TextWidth(kExpertCaption, TEXT_LARGE) / 2;
            DisplayFocusMarks(difficulty[0].dx, difficulty[0].dy, kOnlineCentreX + half,
                              kOnlineY + TextHeight(TEXT_LARGE), 8);
            break;
        }
        row(difficulty[0], difficulty[2]);
        break;
    case PREGAME_PLAY: DisplayFocusMarks(kPlayLeft, kPlayTop, kPlayLeft + kPlayWidth, kPlayTop + kPlayHeight); break;
    case PREGAME_ONLINE: {
        const int32_t half = TextWidth("ONLINE", TEXT_LARGE) / 2;
        DisplayFocusMarks(kOnlineCentreX - half, kOnlineY, kOnlineCentreX + half, kOnlineY + TextHeight(TEXT_LARGE));
        break;
    }
    default: break;
    }
}

} // namespace

void DisplayGameMode() {
    const sPoint p = SelectorPoint();
    const bool down = MenuButtonDown();
    for (int32_t m = 0; m < 3; ++m) {
        const smenus &caption = menuMain[kCaptionRow + m];
        const smenus &picture = menuMain[kPictureRow + m];
        SelectModeOnPress(caption, m, p, down);
        if (gGameMode == m) {
            if (gRowSwell[PREGAME_MODE].sine == 0.0f)
                DisplayItemFaded(caption, caption.dx + gDecaloScroll, caption.dy, 1.0f);
            else
                DisplayChosen(caption, caption.dx + gDecaloScroll, caption.dy, PREGAME_MODE);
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
    // Two players play EXPERT as hard (the computer plays no part), and say so.
    const int32_t shown =
        gOnlineOffered ? std::min(completeSettings.difficulty, DIFFICULTY_HARD) : completeSettings.difficulty;
    for (int32_t row = 0; row < 3; ++row) {
        const smenus &item = difficulty[row];
        if (!down && gDifficultyWasDown && IsInside(item, p.x, p.y) && shown != row) {
            PlayClickSound();
            completeSettings.difficulty = row;
        }
        DisplayChoice(item, shown == row, PREGAME_DIFFICULTY);
    }
    if (!gOnlineOffered) DisplayExpertCaption(gDifficultyWasDown, down);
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
        DisplayChoice(item, size == row + 2, PREGAME_GROUP);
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
    const int16_t x = static_cast<int16_t>(kPlayLeft + gDecaloScroll);
    const float zoom = RowZoom(PREGAME_PLAY);
    if (gRowSwell[PREGAME_PLAY].sine == 0.0f) {
        if (a <= 1)
            surf_elements->blitAlphaRect(392, 176, 528, 233, x, kPlayTop);
        else
            surf_elements->blitAlphaRect(531, 176, 667, 234, x, kPlayTop);
    } else if (a <= 1) {
        surf_elements->blitAlphaRectFx(392, 176, 528, 233, x, kPlayTop, 0.0f, zoom, 1.0f);
    } else {
        surf_elements->blitAlphaRectFx(531, 176, 667, 234, x, kPlayTop, 0.0f, zoom, 1.0f);
    }
    a = (a + 1) % 5;
    return down && p.x >= kPlayLeft && p.x <= kPlayLeft + kPlayWidth && p.y >= kPlayTop && p.y <= 480;
}

bool DisplayMenuBeforeGame(bool withOnline) {
    gOnlineOffered = withOnline;
    IgnoreHeldButton();
    gDifficultyWasDown = false;
    gGroupSizeWasDown = false;
    PlayClickSound();
    RemoveTheMainInfo();
    playLaunched = false;
    SlideInFromTheRight(true);
    for (;;) {
        DisplayBackground();
        gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
        const sPreGameKeys keys = ReadPreGameKeys();
        AdvanceRowSwells();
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
        if (DoTheBackButton(IsFocused(gPreGameFocus, PREGAME_BACK), keys.back)) {
            SlideOutWithTheBackButton();
            PlayScrollSound();
        }
        if (!playLaunched && (DisplayPlayNow() || keys.play)) {
            playLaunched = true;
            SlideOutWithTheBackButton();
            PlayClickSound();
        }
        if (gOnlineOffered && ((DisplayOnlineCaption() && gDecaloScroll == 0) || keys.online) && !playLaunched) {
            // The online screen's Back comes back here; a match played there ends at the menu.
            if (DoTheOnline()) return false;
            IgnoreHeldButton();
            ForgetHeldNavigation();
            continue;
        }

        DisplayRowMark();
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
