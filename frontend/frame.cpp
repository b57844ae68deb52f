#include "frontend/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/navigation.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KSound.h"
#include "kit/KWindow.h"
#include "match/game.h"

KGraphic *surf_menu = nullptr;
KGraphic *surf_elements = nullptr;
KSound *snd_scrollMenu = nullptr;
KSound *snd_clickMenu = nullptr;
KSound *snd_openGlass = nullptr;
KSound *snd_etoile = nullptr;

int32_t gDecaloScroll = 640;
int32_t gDecaloSpeed = -20;
int32_t gBackDecalo = -100;
int32_t gBackDecaloSpeed = 5;
int32_t gLogoy = 200;
int32_t gYear = 2003;

// The four main buttons are centred every frame; their dx here is only a start.
smenus menuMain[kMenuMainRows] = {
    {1, 1, 219, 352, 246, 144, 150, 0.0f},    // one player
    {2, 1, 250, 224, 278, 208, 190, 0.0f},    // two players
    {3, 671, 177, 826, 204, 242, 230, 0.0f},  // options
    {4, 829, 177, 921, 204, 274, 270, 0.0f},  // quit
    {5, 924, 177, 1020, 202, 0, 449, 0.0f},   // back
    {6, 424, 250, 573, 278, 250, 300, 0.0f},  // drawn by no screen
    {7, 750, 1, 789, 45, 370, 220, 0.0f},     // previous scenery
    {8, 792, 1, 831, 45, 570, 220, 0.0f},     // next scenery
    {11, 230, 281, 382, 308, 54, 260, 0.0f},  // blob mode caption
    {12, 387, 281, 485, 307, 274, 260, 0.0f}, // animals-and-food mode caption
    {13, 490, 281, 613, 308, 446, 260, 0.0f}, // water mode caption
    {24, 616, 280, 825, 309, 30, 360, 0.0f},  // "difficulty"
    {23, 1, 342, 340, 371, 4, 300, 0.0f},     // group size, first line
    {23, 340, 342, 700, 371, 0, 324, 0.0f},   // group size, second line
    {9, 576, 249, 879, 279, 10, 330, 0.0f},   // drawn by no screen
    {10, 2, 281, 225, 308, 200, 126, 0.0f},   // pre-game heading
    {14, 671, 208, 764, 236, 273, 170, 0.0f}, // drawn by no screen
    {0, 2, 440, 149, 538, 60, 160, 0.0f},     // blob mode picture
    {0, 153, 440, 301, 538, 250, 160, 0.0f},  // animals-and-food mode picture
    {0, 305, 440, 454, 538, 435, 160, 0.0f},  // water mode picture
};

const sChiffre chiffres[10] = {
    {'0', 592, 603}, {'1', 604, 612}, {'2', 612, 624}, {'3', 624, 636}, {'4', 636, 646},
    {'5', 646, 658}, {'6', 658, 669}, {'7', 669, 679}, {'8', 679, 690}, {'9', 690, 701},
};

namespace {

constexpr int kBack = 4;
// The slide is counted in 20-pixel frames; 640 is fully off to the right.
constexpr int32_t kOffScreen = 640;
constexpr int32_t kSlideStep = 20;

bool gCarriedPress = false;

KGraphic *LoadMenuPicture(const char *name) {
    KGraphic *picture = new KGraphic;
    picture->loadPicture(KMiscTools::makeFilePath(name), true, false, true);
    return picture;
}

// The background is only ever drawn whole at its natural size, where filtering
// changes no pixel but costs the software rasteriser a fifth of a core: it is
// sampled unfiltered whatever the quality in force, which stays as it was for
// every other texture.
KGraphic *LoadMenuBackground() {
    const bool filtered = KGraphic::_graphicQuality;
    KGraphic::_graphicQuality = false;
    KGraphic *picture = LoadMenuPicture("data\\gfx\\mainscreen.tga");
    KGraphic::_graphicQuality = filtered;
    return picture;
}

// The sheet keeps its pixels: the focus marks stand beside the ink of an item, which
// sits centred in a wider rectangle.
KGraphic *LoadSheet() {
    KGraphic *picture = new KGraphic;
    picture->loadPicture(KMiscTools::makeFilePath("data\\gfx\\crops.tga"), true, true, true);
    return picture;
}

} // namespace

sInk InkOf(const smenus &item) {
    sInk whole{0, 0, item.x2 - item.x1, item.y2 - item.y1};
    const KGraphic *sheet = surf_elements;
    if (!sheet || !sheet->_pixels) return whole;
    const int32_t width = static_cast<int32_t>(sheet->_ftextureWIDTH);
    const int32_t height = static_cast<int32_t>(sheet->fimageHeight);
    sInk ink{whole.right, whole.bottom, -1, -1};
    for (int32_t y = std::max(item.y1, 0); y < std::min(item.y2, height); ++y)
        for (int32_t x = std::max(item.x1, 0); x < std::min(item.x2, width); ++x)
            if (sheet->_pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                               3] >= 128) {
                ink.left = std::min(ink.left, x - item.x1);
                ink.right = std::max(ink.right, x - item.x1 + 1);
                ink.top = std::min(ink.top, y - item.y1);
                ink.bottom = std::max(ink.bottom, y - item.y1 + 1);
            }
    return ink.right < 0 ? whole : ink;
}

namespace {

KSound *LoadMenuSound(const char *name) {
    KSound *sound = new KSound;
    sound->loadSample(KMiscTools::makeFilePath(name), 200, false);
    return sound;
}

void FreeSound(KSound *&sound) {
    delete sound;
    sound = nullptr;
}

void FreePicture(KGraphic *&picture) {
    delete picture;
    picture = nullptr;
}

// volSfx reaches 14 and the factor 12 would take the volume past the top of the
// scale, where the sound would keep whatever volume its channel had last.
void PlayMenuSound(KSound *sound, int32_t factor) {
    if (!sound || sound->_sample == 0) return;
    sound->playSample();
    sound->setVolume(std::min(completeSettings.volSfx * factor, 100));
}

void Blit(const smenus &item, int32_t x, int32_t y, float zoom, float alpha) {
    surf_elements->blitAlphaRectFx(static_cast<float>(item.x1), static_cast<float>(item.y1),
                                   static_cast<float>(item.x2), static_cast<float>(item.y2), static_cast<int16_t>(x),
                                   static_cast<int16_t>(y), 0.0f, zoom, alpha);
}

} // namespace

void DisplayBackground() { surf_menu->blitRect(0, 0, 640, 480, 0, 0); }

void DisplayItem(const smenus &item, int32_t x, int32_t y) {
    surf_elements->blitAlphaRect(static_cast<float>(item.x1), static_cast<float>(item.y1), static_cast<float>(item.x2),
                                 static_cast<float>(item.y2), static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void DisplayItemFaded(const smenus &item, int32_t x, int32_t y, float alpha) { Blit(item, x, y, 1.0f, alpha); }

void DisplayItemZoomed(const smenus &item, int32_t x, int32_t y, float zoom) { Blit(item, x, y, zoom, 1.0f); }

void DisplayHovered(const smenus &item, int32_t x, int32_t y) {
    if (item.sine == 0.0f)
        DisplayItem(item, x, y);
    else
        DisplayItemZoomed(item, x, y, HoverZoom(item));
}

bool MenuButtonDown() {
    const bool down = KInput::getLeftButtonState();
    if (!down) gCarriedPress = false;
    return down && !gCarriedPress;
}

void IgnoreHeldButton() { gCarriedPress = KInput::getLeftButtonState(); }

void LoadGraphics() {
    FreeGraphics();
    surf_menu = LoadMenuBackground();
    surf_elements = LoadSheet();
    LoadTextSheet();
    // Loading resets the view; the frame that follows still draws the pointer.
    KGraphic::setDefaultWorldView();
}

void ReloadMissingGraphics() {
    if (!surf_menu) surf_menu = LoadMenuBackground();
    if (!surf_elements) surf_elements = LoadSheet();
    LoadTextSheet();
}

void FreeGraphics() {
    FreePicture(surf_menu);
    FreePicture(surf_elements);
}

void LoadSounds() {
    FreeSounds();
    snd_scrollMenu = LoadMenuSound("data\\audio\\scrollmenu.wav");
    snd_clickMenu = LoadMenuSound("data\\audio\\rollover.wav");
    snd_openGlass = LoadMenuSound("data\\audio\\openglass.wav");
    snd_etoile = LoadMenuSound("data\\audio\\etoile.wav");
}

void FreeSounds() {
    FreeSound(snd_scrollMenu);
    FreeSound(snd_clickMenu);
    FreeSound(snd_openGlass);
    FreeSound(snd_etoile);
}

void PlayScrollSound() { PlayMenuSound(snd_scrollMenu, 12); }

void PlayClickSound() { PlayMenuSound(snd_clickMenu, 6); }

void ResetZ() {
    for (smenus &item : menuMain) item.sine = 0.0f;
}

int GetChiffreIndex(char c) {
    for (int i = 0; i < 10; ++i)
        if (chiffres[i].chiffre == c) return i;
    return -1;
}

void DisplayYear() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(gYear));
    int32_t x = 570;
    for (const char *c = text; *c; ++c) {
        const int index = GetChiffreIndex(*c);
        if (index < 0) continue;
        const sChiffre &digit = chiffres[index];
        surf_elements->blitAlphaRect(static_cast<float>(digit.x1), 16, static_cast<float>(digit.x2), 30,
                                     static_cast<int16_t>(x), 463);
        x += digit.x2 - digit.x1;
    }
}

void DisplayLogo() {
    // The two halves bob out of step, up to 40 pixels above their resting height.
    static float p1 = 0.0f;
    static float p2 = 2.0f;
    p1 += 0.051f;
    p2 += 0.048f;
    if (p1 > 6.28f) p1 = 0.0f;
    if (p2 > 6.28f) p2 = 0.0f;
    gLogoy = std::max(gLogoy - 10, 0);

    const float left = std::trunc(55.0f - std::fabs(40.0f * std::sin(p1)) - static_cast<float>(gLogoy));
    const float right = std::trunc(55.0f - std::fabs(40.0f * std::sin(p2)) - static_cast<float>(gLogoy));
    surf_elements->blitAlphaRect(1, 1, 280, 71, 30, static_cast<int16_t>(left));
    surf_elements->blitAlphaRect(280, 1, 590, 71, 300, static_cast<int16_t>(right));
    surf_elements->blitAlphaRect(592, 1, 667, 14, 500, 465);
    DisplayYear();
}

void DisplayMouse() {
    if (!surf_elements || !PointerShown()) return;
    surf_elements->blitAlphaRect(706, 0, 747, 46, static_cast<int16_t>(KInput::getMouseX() - 8),
                                 static_cast<int16_t>(KInput::getMouseY() - 14));
}

void DisplayFocusMarks(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t gap) {
    const ENUM_TEXTSIZE size = bottom - top > TextHeight(TEXT_SMALL) + 2 ? TEXT_LARGE : TEXT_SMALL;
    // Clear of the item swollen to 1.2 times about its centre.
    if (gap < 0) gap = (right - left) / 10 + 6;
    const int32_t half = TextWidth(">", size) / 2;
    const int32_t y = (top + bottom - TextHeight(size)) / 2;
    if (left - gap - 2 * half >= 0) DisplayTextCentred(">", left - gap - half, y, size);
    if (right + gap + 2 * half <= 640) DisplayTextCentred("<", right + gap + half, y, size);
}

void DisplayItemFocusMarks(const smenus &item, int32_t x, int32_t y) {
    const sInk ink = InkOf(item);
    DisplayFocusMarks(x + ink.left, y + ink.top, x + ink.right, y + ink.bottom);
}

void DisplayMainButtons() {
    for (int32_t row = 0; row < kMainButtons; ++row) {
        smenus &button = menuMain[row];
        button.dx = (640 - (button.x2 - button.x1)) / 2;
        DisplayHovered(button, gDecaloScroll + button.dx, button.dy);
    }
}

void RemoveTheMainInfo() {
    PlayScrollSound();
    gDecaloSpeed = kSlideStep;
    gBackDecalo = -100;
    gBackDecaloSpeed = 5;
    do {
        DisplayBackground();
        DisplayLogo();
        gDecaloScroll += gDecaloSpeed;
        DisplayMainButtons();
        KWindow::flipBackBuffer(true);
    } while (gDecaloScroll < kOffScreen);
    // One short of 640, so the next screen's slide-in does not replay the scroll sound.
    gDecaloScroll = kOffScreen - 1;
    gDecaloSpeed = -kSlideStep;
}

bool DoTheBackButton(bool focused, bool chosen) {
    smenus &back = menuMain[kBack];
    gBackDecalo += gBackDecaloSpeed;
    if (gBackDecalo <= -100) {
        gBackDecalo = -100;
        gBackDecaloSpeed = 0;
        return false;
    }
    if (gBackDecalo >= 0) {
        gBackDecalo = 0;
        gBackDecaloSpeed = 0;
    }

    const int32_t x = KInput::getMouseX() - 8;
    const int32_t y = KInput::getMouseY() - 14;
    const bool inside = IsInside(back, x, y);
    AdvanceHover(back, (inside && PointerShown()) || focused);
    // The press counts only once the button rests in place.
    if (((inside && MenuButtonDown()) || chosen) && gBackDecaloSpeed == 0) {
        PlayClickSound();
        return true;
    }
    if (gBackDecaloSpeed != 0) back.sine = 0.0f;
    DisplayHovered(back, gBackDecalo + back.dx, back.dy);
    if (focused && gBackDecaloSpeed == 0) DisplayItemFocusMarks(back, gBackDecalo + back.dx, back.dy);
    return false;
}

void DisplayBackButton() {
    const smenus &back = menuMain[kBack];
    DisplayHovered(back, gBackDecalo + back.dx, back.dy);
}

void SlideOutWithTheBackButton() {
    gDecaloSpeed = kSlideStep;
    gBackDecaloSpeed = -5;
    gBackDecalo -= 5;
}

void SlideInFromTheRight(bool scrollSound) {
    gDecaloScroll = kOffScreen;
    gDecaloSpeed = -kSlideStep;
    if (scrollSound) PlayScrollSound();
    ForgetHeldNavigation();
}

// The options played the scroll sound as they slid away for the screen.
void EnterSubScreen() {
    SlideInFromTheRight(false);
    IgnoreHeldButton();
}

bool SlideSubScreen() {
    gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
    if (gDecaloScroll == 0) gDecaloSpeed = 0;
    return gDecaloScroll > kOffScreen;
}

void LeaveSubScreen() {
    gDecaloSpeed = kSlideStep;
    PlayScrollSound();
}
