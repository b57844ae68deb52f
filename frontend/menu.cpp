#include "frontend/menu.h"

#include "frontend/best.h"
#include "frontend/navigation.h"
#include "frontend/options.h"
#include "frontend/pregame.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "match/game.h"

namespace {

// The main buttons' hot spots sit 8 left of and 10 above the pointer's position.
constexpr int32_t kMainOffsetX = 8;
constexpr int32_t kMainOffsetY = 10;
// The slide is counted in 20-pixel frames; 640 is fully off to the right.
constexpr int32_t kOffScreen = 640;
constexpr int32_t kSlideStep = 20;

// The main buttons' keyboard focus, kept from one visit of the menu to the next.
sFocus gMainFocus;
constexpr int32_t kQuitRow = 3;

} // namespace

ENUM_ACTION DisplayMenusMain() {
    const int32_t x = KInput::getMouseX() - kMainOffsetX;
    const int32_t y = KInput::getMouseY() - kMainOffsetY;
    const bool down = KInput::getLeftButtonState();
    ENUM_ACTION action = ENOTHING;
    // The keys answer when the mouse does: once the buttons rest.
    if (gDecaloScroll == 0) {
        FollowPointer(gMainFocus);
        switch (ReadNavigation()) {
        case NAV_UP: StepFocus(gMainFocus, kMainButtons, -1); break;
        case NAV_DOWN: StepFocus(gMainFocus, kMainButtons, 1); break;
        // Escape goes to QUIT; a second choice leaves.
        case NAV_BACK: gMainFocus.index = kQuitRow; break;
        case NAV_CHOOSE:
            if (gMainFocus.index == kNoFocus)
                StepFocus(gMainFocus, kMainButtons, 0);
            else
                action = static_cast<ENUM_ACTION>(gMainFocus.index);
            break;
        default: break;
        }
    }
    if (gDecaloScroll == 0) {
        for (int32_t row = 0; row < kMainButtons; ++row) {
            smenus &button = menuMain[row];
            const bool inside = IsInside(button, x, y);
            AdvanceHover(button, (inside && PointerShown()) || IsFocused(gMainFocus, row));
            if (inside && down) action = static_cast<ENUM_ACTION>(row);
        }
    }
    DisplayMainButtons();
    if (gDecaloScroll == 0 && gMainFocus.index >= 0 && gMainFocus.index < kMainButtons) {
        const smenus &button = menuMain[gMainFocus.index];
        DisplayItemFocusMarks(button, button.dx, button.dy);
    }
    return action;
}

void DoActionMenu(long action) {
    switch (action) {
    case 0:
    case 1:
        FreeGraphics();
        DoTheGame(static_cast<int32_t>(action) + 1, gGameMode);
        LoadGraphics();
        AnnounceNewBests();
        break;
    case 4:
        PlayClickSound();
        DoTheOptions();
        break;
    default: break;
    }
}

void DoTheMenu() {
    KeepBestResults();
    LoadSounds();
    gYear = KMiscTools::getYear();
    KInput::hidePointer();
    gBackDecaloSpeed = 5;
    gDecaloScroll = kOffScreen;
    gBackDecalo = -100;
    gDecaloSpeed = -kSlideStep;
    gLogoy = 200;
    KGraphic::setGraphicQuality(true);

    ENUM_ACTION action = ENOTHING;
    ForgetHeldNavigation();
    do {
        ReloadMissingGraphics();
        KGraphic::setDefaultWorldView();

        // The buttons wait for the logo to land, then slide in with the scroll sound.
        if (gLogoy <= 0) {
            if (gDecaloScroll == kOffScreen) PlayScrollSound();
            gDecaloScroll += gDecaloSpeed;
        }
        if (gDecaloScroll <= 0) {
            gDecaloScroll = 0;
            gDecaloSpeed = 0;
        }

        DisplayBackground();
        DisplayLogo();
        action = DisplayMenusMain();
        switch (action) {
        case EPLAY1:
        case EPLAY2:
            if (DisplayMenuBeforeGame(action == EPLAY2)) DoActionMenu(action);
            ResetZ();
            ForgetHeldNavigation();
            break;
        case EOPTIONS:
            DoActionMenu(4);
            ResetZ();
            ForgetHeldNavigation();
            break;
        default: break;
        }

        DisplayMouse();
        KWindow::flipBackBuffer(true);
        KGraphic::setGraphicQuality(true);
    } while (action != EQUIT && !KWindow::isQuit());

    FreeSounds();
    FreeGraphics();
    FreeTextSheet();
    KInput::showPointer();
}
