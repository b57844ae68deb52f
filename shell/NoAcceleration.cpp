#include "shell/NoAcceleration.h"

#include <chrono>
#include <thread>

#include "frontend/navigation.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "match/widgets.h"

namespace {
constexpr int kEventsPerNap = 16;

// The two buttons of the picture, as the keys see them: each swells in place
// while it has their focus.
enum { NOTICE_CONTINUE, NOTICE_WEB };
smenus gNoticeButtons[2] = {
    {0, 334, 362, 460, 480, 334, 362, 0.0f},
    {0, 504, 362, 639, 480, 504, 362, 0.0f},
};

void DrawNotice(KGraphic *page) {
    KGraphic::setDefaultWorldView();
    page->blitRect(0, 0, 640, 480, 0, 0);
}

// The focused button is marked on its left, clear of it swollen: the buttons stand
// too close together, and the second too near the edge, for a mark either side.
// The lettering is loaded once the keys first move the focus.
void DrawFocusedNotice(KGraphic *page, const sFocus &focus) {
    DrawNotice(page);
    for (int i = 0; i < 2; ++i) {
        smenus &button = gNoticeButtons[i];
        AdvanceHover(button, IsFocused(focus, i));
        if (button.sine == 0.0f) continue;
        page->blitAlphaRectFx(static_cast<float>(button.x1), static_cast<float>(button.y1),
                              static_cast<float>(button.x2), static_cast<float>(button.y2),
                              static_cast<int16_t>(button.dx), static_cast<int16_t>(button.dy), 0.0f, HoverZoom(button),
                              1.0f);
    }
    if (focus.index == NOTICE_CONTINUE || focus.index == NOTICE_WEB) {
        LoadTextSheet();
        const smenus &button = gNoticeButtons[focus.index];
        const int32_t width = button.x2 - button.x1, height = button.y2 - button.y1;
        DisplayTextCentred(">", button.dx - width / 10 - 12, button.dy + (height - TextHeight(TEXT_LARGE)) / 2,
                           TEXT_LARGE);
    }
    KWindow::flipBackBuffer(true);
}

} // namespace

bool IsOnDriverHelpButton(int32_t x, int32_t y) { return x >= 504 && x <= 638 && y >= 362 && y <= 479; }

bool NoAcceleration() {
    KGraphic *page = new KGraphic;
    page->loadPicture(KMiscTools::makeFilePath("data\\page1.jpg"), true, false, true);
    // Drawn into both buffers, since nothing is drawn again while waiting.
    for (int i = 0; i < 2; ++i) {
        DrawNotice(page);
        KWindow::flipBackBuffer(true);
    }

    // The button is read as held, not as a fresh press. Closing the window ends
    // the wait too, and the pointer's place then decides as if it were a click.
    // The keys move a focus between the two buttons (drawn only once they do)
    // and Enter chooses it, or plays on when none has been chosen.
    sFocus focus;
    FollowPointer(focus);
    ForgetHeldNavigation();
    int32_t chosen = kNoFocus;
    while (!KInput::getLeftButtonState()) {
        // Each call handles one window event and a moving pointer sends many, so
        // several are handled between two short naps; the picture stands still.
        for (int i = 0; i < kEventsPerNap && !KWindow::isQuit(); ++i) KWindow::processEvents();
        if (KWindow::isQuit()) break;
        const bool wasFocused = focus.index != kNoFocus;
        FollowPointer(focus);
        const ENUM_NAV nav = ReadNavigation();
        if (nav == NAV_LEFT || nav == NAV_UP) StepFocus(focus, 2, -1);
        if (nav == NAV_RIGHT || nav == NAV_DOWN) StepFocus(focus, 2, 1);
        if (nav == NAV_CHOOSE) {
            chosen = focus.index == kNoFocus ? NOTICE_CONTINUE : focus.index;
            break;
        }
        // While a button swells, or until it has shrunk back, every frame is drawn.
        if (focus.index != kNoFocus || wasFocused || gNoticeButtons[0].sine > 0.0f || gNoticeButtons[1].sine > 0.0f)
            DrawFocusedNotice(page, focus);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    delete page;
    // The menu loads the lettering again with its pictures.
    FreeTextSheet();

    const bool web =
        chosen != kNoFocus ? chosen == NOTICE_WEB : IsOnDriverHelpButton(KInput::getMouseX(), KInput::getMouseY());
    if (!web) return false;
    KMiscTools::launchURL(kDriverHelpURL);
    return true;
}
