#include "frontend/options.h"

#include <algorithm>

#include "frontend/best.h"
#include "frontend/controls.h"
#include "frontend/frame.h"
#include "frontend/howtoplay.h"
#include "frontend/navigation.h"
#include "frontend/replays.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "frontend/windowsettings.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KWindow.h"
#include "match/music.h"

smenus VolumeButtons[4] = {
    {0, 145, 193, 168, 214, 0, 0, 0.0f}, // music -
    {0, 300, 191, 322, 215, 0, 0, 0.0f}, // music +
    {0, 145, 242, 167, 264, 0, 0, 0.0f}, // effects -
    {0, 299, 241, 322, 265, 0, 0, 0.0f}, // effects +
};

const sVolume volumeBars[2] = {
    {171, 194, 298, 216},
    {171, 244, 298, 266},
};

int32_t volume[2] = {9, 7};

const smenus CreditsTable[3] = {
    {0, 2, 374, 302, 432, 170, 310, 0.0f},
    {0, 333, 374, 537, 432, 218, 310, 0.0f},
    {0, 582, 374, 783, 432, 219, 310, 0.0f},
};

int32_t curName = 1;
float Alpha = 0.0f;
float AlphaSpeed = 0.005f;

namespace {

// The scenery caption.
const smenus optionSkin = {0, 671, 208, 764, 236, 445, 154, 0.0f};

constexpr int32_t kMaxVolume = 14;
constexpr int32_t kRandomSkin = 6;
// A bar is 127 pixels long and each volume step 9 of them.
constexpr int32_t kBarLength = 127;
constexpr int32_t kPixelsPerStep = 9;
constexpr int kPreviousArrow = 6;
constexpr int kNextArrow = 7;

// The left button as the volume panel and the scenery arrows saw it at their
// previous call, to tell a release. Up again on every visit: a press still
// held when the screen was last left is not let go here.
bool gVolumesWasDown = false;
bool gArrowsWasDown = false;
bool gScalesWasDown = false;

bool InsideBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

void Blit(float x1, float y1, float x2, float y2, int32_t x, int32_t y) {
    surf_elements->blitAlphaRect(x1, y1, x2, y2, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// The music and effects captions, which swell while the keys hold their row.
smenus gVolumeCaptions[2] = {
    {0, 227, 250, 340, 278, 20, 195, 0.0f},
    {0, 344, 250, 419, 278, 60, 245, 0.0f},
};

// The rows the keys move through, top to bottom.
enum ENUM_OPTIONROW {
    OPTION_MUSIC,
    OPTION_EFFECTS,
    OPTION_SCENERY,
    OPTION_WINDOW,
    OPTION_SCREENS,
    OPTION_BACK,
    OPTION_ROWS
};
sFocus gOptionsFocus;

// The window's scale, under the volumes, left of the credits (the widest
// credit begins at x 170): WINDOW over the choices 1X, 2X and 3X. Shown for
// a window on the desktop only (full screen fills the screen whatever the
// scale, and the browser's page scales the picture itself).
constexpr int32_t kScaleCentreX = 95;
constexpr int32_t kScaleCaptionY = 292;
constexpr int32_t kScaleChoicesY = 326;
constexpr int32_t kScaleSpacing = 42;
// The chosen scale swells while the keys hold its row.
smenus gScaleSwell = {};

bool WindowScaleShown() { return KWindow::largestWindowScale() > 0; }

void MoveOptionFocus(int32_t step) {
    StepFocus(gOptionsFocus, OPTION_ROWS, step);
    if (gOptionsFocus.index == OPTION_WINDOW && !WindowScaleShown()) StepFocus(gOptionsFocus, OPTION_ROWS, step);
}

void ChooseWindowScale(int32_t scale) {
    PlayClickSound();
    KWindow::setWindowScale(scale);
    gWindowSettings.scale = scale;
}

// The next or previous scale the screen holds, none past either end.
void StepWindowScale(int32_t step) {
    const int32_t next = KWindow::getWindowScale() + step;
    if (next >= 1 && next <= KWindow::largestWindowScale()) ChooseWindowScale(next);
}

// The row of screens under the credits: each caption, centred on its x, opens
// its screen, which returns here.
struct sOptionScreen {
    const char *caption;
    int32_t centreX;
    void (*open)();
};
const sOptionScreen kOptionScreens[] = {
    {"CONTROLS", 80, DoTheControls},
    {"HOW TO PLAY", 240, DoTheHowToPlay},
    {"BEST RESULTS", 400, DoTheBestResults},
    {"REPLAYS", 560, DoTheReplays},
};
constexpr int32_t kOptionScreenCount = sizeof kOptionScreens / sizeof kOptionScreens[0];
// The band the row's captions sit on.
constexpr int32_t kScreensTop = 372;
constexpr int32_t kScreensBottom = 402;
// The widest caption's width: 1.2 times it, swollen, stays inside the 160 between centres.
constexpr int32_t kScreensColumn = 128;
// Each caption's hot spot (its width over the band) and hover phase.
smenus gScreenItems[kOptionScreenCount] = {};
// The caption the keys stand on, along the row.
int32_t gScreenColumn = 0;

void DrawFixedPictures() {
    const int32_t s = gDecaloScroll;
    for (int i = 0; i < 2; ++i) {
        smenus &caption = gVolumeCaptions[i];
        AdvanceHover(caption, IsFocused(gOptionsFocus, OPTION_MUSIC + i));
        DisplayHovered(caption, caption.dx + s, caption.dy);
    }
    Blit(197, 177, 388, 215, 140 + s, 190);
    Blit(197, 177, 388, 215, 140 + s, 240);
    // A volume's row: its caption and its bar.
    for (int i = 0; i < 2; ++i) {
        const smenus &caption = gVolumeCaptions[i];
        if (!IsFocused(gOptionsFocus, OPTION_MUSIC + i) || s != 0) continue;
        const sInk ink = InkOf(caption);
        DisplayFocusMarks(caption.dx + ink.left, 190 + i * 50, 140 + 388 - 197, 190 + i * 50 + 215 - 177, 6);
    }
}

void StepSkin(int32_t step) {
    PlayClickSound();
    // Seven choices: the six sceneries and the random one.
    completeSettings.skin = (completeSettings.skin + step + kRandomSkin + 1) % (kRandomSkin + 1);
}

// Left and right on a row: a volume step, or the next or previous scenery.
void StepOption(int32_t row, int32_t step) {
    switch (row) {
    case OPTION_MUSIC: completeSettings.volZik = std::clamp(completeSettings.volZik + step, 0, kMaxVolume); break;
    case OPTION_EFFECTS: completeSettings.volSfx = std::clamp(completeSettings.volSfx + step, 0, kMaxVolume); break;
    case OPTION_SCENERY: StepSkin(step); break;
    case OPTION_WINDOW: StepWindowScale(step); break;
    case OPTION_SCREENS: gScreenColumn = (gScreenColumn + step + kOptionScreenCount) % kOptionScreenCount; break;
    default: break;
    }
}

struct sOptionKeys {
    bool back = false;       // the keys press the back button
    bool openScreen = false; // they choose the focused caption of the row of screens
};

sOptionKeys ReadOptionKeys() {
    FollowPointer(gOptionsFocus);
    const ENUM_NAV nav = ReadNavigation();
    sOptionKeys keys;
    // Like the volume panel, the keys answer only once everything rests.
    if (gDecaloScroll != 0 || gBackDecaloSpeed != 0) return keys;
    switch (nav) {
    case NAV_UP: MoveOptionFocus(-1); break;
    case NAV_DOWN: MoveOptionFocus(1); break;
    case NAV_LEFT: StepOption(gOptionsFocus.index, -1); break;
    case NAV_RIGHT: StepOption(gOptionsFocus.index, 1); break;
    case NAV_CHOOSE:
        keys.back = gOptionsFocus.index == OPTION_BACK;
        keys.openScreen = gOptionsFocus.index == OPTION_SCREENS;
        if (gOptionsFocus.index == kNoFocus) StepFocus(gOptionsFocus, OPTION_ROWS, 0);
        break;
    case NAV_BACK: keys.back = true; break;
    default: break;
    }
    return keys;
}

// Hit-tests, swells and draws the row of screens; the one pressed or chosen
// this frame, or none. Like the back button, a caption answers the press,
// and only while everything rests.
const sOptionScreen *DisplayOptionScreens(bool chosenByKeys) {
    const int32_t x = KInput::getMouseX() - 8;
    const int32_t y = KInput::getMouseY() - 14;
    const bool atRest = gDecaloScroll == 0 && gBackDecaloSpeed == 0;
    const bool down = MenuButtonDown();
    const int32_t textY = kScreensTop + (kScreensBottom - kScreensTop - TextHeight(TEXT_LARGE)) / 2;
    // The captions stand 160 apart: all are lettered at one size at which the
    // widest, even swollen, keeps clear of its neighbours.
    int32_t widest = 0;
    for (const sOptionScreen &screen : kOptionScreens) widest = std::max(widest, TextWidth(screen.caption, TEXT_LARGE));
    const float size = std::min(1.0f, static_cast<float>(kScreensColumn) / static_cast<float>(std::max(widest, 1)));
    const sOptionScreen *chosen = nullptr;
    for (int32_t i = 0; i < kOptionScreenCount; ++i) {
        const sOptionScreen &screen = kOptionScreens[i];
        smenus &item = gScreenItems[i];
        const int32_t width = static_cast<int32_t>(static_cast<float>(TextWidth(screen.caption, TEXT_LARGE)) * size);
        item = {0, 0, 0, width, kScreensBottom - kScreensTop, screen.centreX - width / 2, kScreensTop, item.sine};
        const bool inside = atRest && IsInside(item, x, y);
        const bool focused = IsFocused(gOptionsFocus, OPTION_SCREENS) && gScreenColumn == i;
        AdvanceHover(item, (inside && PointerShown()) || focused);
        if (gBackDecaloSpeed != 0) item.sine = 0.0f;
        if (atRest && ((inside && down) || (focused && chosenByKeys))) chosen = &screen;
        DisplayTextCentred(screen.caption, screen.centreX + gDecaloScroll, textY, TEXT_LARGE, 1.0f,
                           size * HoverZoom(item));
        if (focused && atRest) DisplayFocusMarks(item.dx, textY, item.dx + width, textY + TextHeight(TEXT_LARGE));
    }
    return chosen;
}

// WINDOW and its choices: the chosen scale in place, the others a pixel
// lower and half faded, those the screen cannot hold fainter still; a release
// on one the screen holds chooses it, once everything rests.
void DisplayWindowScale() {
    const int32_t largest = KWindow::largestWindowScale();
    if (largest == 0) return;
    const int32_t x = KInput::getMouseX() - 8;
    const int32_t y = KInput::getMouseY() - 14;
    const bool down = MenuButtonDown();
    const bool atRest = gDecaloScroll == 0 && gBackDecaloSpeed == 0;
    const int32_t s = gDecaloScroll;
    const int32_t height = TextHeight(TEXT_LARGE);
    AdvanceHover(gScaleSwell, IsFocused(gOptionsFocus, OPTION_WINDOW));
    if (gBackDecaloSpeed != 0) gScaleSwell.sine = 0.0f;
    DisplayTextCentred("WINDOW", kScaleCentreX + s, kScaleCaptionY, TEXT_LARGE);
    int32_t left = kScaleCentreX, right = kScaleCentreX;
    for (int32_t scale = 1; scale <= KWindow::kMostWindowScale; ++scale) {
        const char caption[] = {static_cast<char>('0' + scale), 'X', '\0'};
        const int32_t centreX = kScaleCentreX + (scale - 2) * kScaleSpacing;
        const int32_t width = TextWidth(caption, TEXT_LARGE);
        const smenus spot = {0, 0, 0, width, height, centreX - width / 2, kScaleChoicesY, 0.0f};
        left = std::min(left, spot.dx);
        right = std::max(right, spot.dx + width);
        const bool chosen = scale == KWindow::getWindowScale();
        if (atRest && !chosen && scale <= largest && !down && gScalesWasDown && IsInside(spot, x, y))
            ChooseWindowScale(scale);
        if (chosen)
            DisplayTextCentred(caption, centreX + s, kScaleChoicesY, TEXT_LARGE, 1.0f, HoverZoom(gScaleSwell));
        else
            DisplayTextCentred(caption, centreX + s, kScaleChoicesY + 1, TEXT_LARGE, scale <= largest ? 0.5f : 0.2f);
    }
    gScalesWasDown = down;
    if (IsFocused(gOptionsFocus, OPTION_WINDOW) && s == 0)
        DisplayFocusMarks(left, kScaleChoicesY, right, kScaleChoicesY + height, 6);
}

} // namespace

void DisplayVolumes() {
    // Nothing answers while the screen slides, and the bars show empty frames.
    if (gDecaloScroll != 0) return;

    const int32_t mouseX = KInput::getMouseX();
    const int32_t x = mouseX - 2;
    const int32_t y = KInput::getMouseY() - 14;
    const bool down = MenuButtonDown();
    volume[0] = completeSettings.volZik;
    volume[1] = completeSettings.volSfx;

    // A button acts when the left button is let go over it.
    static const int32_t kVolumeOf[4] = {0, 0, 1, 1};
    static const int32_t kStep[4] = {-1, 1, -1, 1};
    for (int i = 0; i < 4; ++i) {
        const smenus &b = VolumeButtons[i];
        if (InsideBox(b.x1, b.y1, b.x2, b.y2, x, y) && !down && gVolumesWasDown) volume[kVolumeOf[i]] += kStep[i];
    }
    gVolumesWasDown = down;

    for (int i = 0; i < 2; ++i) {
        const sVolume &bar = volumeBars[i];
        volume[i] = std::clamp(volume[i], 0, kMaxVolume);
        // Holding the button on a bar sets the volume straight from the pointer's place along it.
        if (InsideBox(bar.x1, bar.y1, bar.x2, bar.y2, x, y) && down)
            volume[i] = std::clamp(mouseX - bar.x1, 0, kBarLength) / kPixelsPerStep;
        surf_elements->blitRect(32, 183, static_cast<float>(32 + kPixelsPerStep * volume[i]), 203,
                                static_cast<int16_t>(bar.x1), static_cast<int16_t>(bar.y1 + 2));
    }

    completeSettings.volZik = volume[0];
    completeSettings.volSfx = volume[1];
    // The effects volume takes effect on the next sample played.
    SetMusicVolume(completeSettings.volZik * 7);
}

void DisplaySkinSelection() {
    const int32_t x = KInput::getMouseX() - 8;
    const int32_t y = KInput::getMouseY() - 4;
    const bool down = MenuButtonDown();

    for (int row : {kPreviousArrow, kNextArrow}) {
        smenus &arrow = menuMain[row];
        const bool inside = IsInside(arrow, x, y);
        AdvanceHover(arrow, (inside && PointerShown()) || IsFocused(gOptionsFocus, OPTION_SCENERY));
        if (inside && !down && gArrowsWasDown) StepSkin(row == kPreviousArrow ? -1 : 1);
    }
    gArrowsWasDown = down;

    for (int row : {kPreviousArrow, kNextArrow}) {
        smenus &arrow = menuMain[row];
        if (gBackDecaloSpeed != 0) arrow.sine = 0.0f;
        DisplayHovered(arrow, arrow.dx + gDecaloScroll, arrow.dy);
    }
    // The scenery's row: its two arrows and the picture between them.
    if (IsFocused(gOptionsFocus, OPTION_SCENERY) && gDecaloScroll == 0) {
        const smenus &previous = menuMain[kPreviousArrow], &next = menuMain[kNextArrow];
        DisplayFocusMarks(previous.dx, previous.dy, next.dx + next.x2 - next.x1, next.dy + next.y2 - next.y1, 6);
    }
}

void DisplaySkin() {
    DisplaySkinSelection();
    DisplayItem(optionSkin, optionSkin.dx + gDecaloScroll, optionSkin.dy);
    const int32_t skin = completeSettings.skin;
    if (skin >= 0 && skin < kRandomSkin) {
        Blit(static_cast<float>(152 * skin + 1), 73, static_cast<float>(152 * skin + 149), 173, 416 + gDecaloScroll,
             180);
    } else if (skin == kRandomSkin) {
        surf_elements->blitAlphaRectFx(829, 239, 976, 337, static_cast<int16_t>(416 + gDecaloScroll), 181, 0.0f, 1.0f,
                                       0.8f);
    }
}

void DisplayCredits() {
    Alpha += AlphaSpeed;
    if (Alpha >= 1.0f || Alpha <= 0.0f) AlphaSpeed = -AlphaSpeed;
    if (Alpha <= 0.0f) curName = (curName + 1) % 3;
    const smenus &credit = CreditsTable[curName];
    DisplayItemFaded(credit, credit.dx + gDecaloScroll, credit.dy, Alpha);
}

void DoTheOptions() {
    IgnoreHeldButton();
    gVolumesWasDown = false;
    gArrowsWasDown = false;
    gScalesWasDown = false;
    RemoveTheMainInfo();
    PlayScrollSound();
    ForgetHeldNavigation();
    // The screen of the row being opened, while the options slide away for it.
    const sOptionScreen *opening = nullptr;
    for (;;) {
        gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
        const sOptionKeys keys = ReadOptionKeys();
        DisplayBackground();
        DisplayLogo();
        DrawFixedPictures();
        DisplayCredits();
        DisplaySkin();
        DisplayWindowScale();
        const sOptionScreen *chosen = DisplayOptionScreens(keys.openScreen);
        if (chosen && !opening) {
            PlayClickSound();
            opening = chosen;
            gDecaloSpeed = 20;
            PlayScrollSound();
        }
        // Back, even while a screen of the row is on its way, leaves.
        if (DoTheBackButton(IsFocused(gOptionsFocus, OPTION_BACK), keys.back)) {
            opening = nullptr;
            SlideOutWithTheBackButton();
            PlayScrollSound();
        }
        if (gDecaloScroll > 640 && opening) {
            opening->open();
            opening = nullptr;
            if (KWindow::isQuit()) return;
            // Back from that screen: the options slide in again.
            gDecaloScroll = 640;
            gDecaloSpeed = -20;
            IgnoreHeldButton();
            ForgetHeldNavigation();
            gVolumesWasDown = false;
            gArrowsWasDown = false;
            gScalesWasDown = false;
            continue;
        }
        if (gDecaloScroll > 640) {
            gDecaloSpeed = -20;
            gDecaloScroll = 640;
            return;
        }
        DisplayVolumes();
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) return;
    }
}
