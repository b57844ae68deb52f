#include "frontend/subscreen.h"

#include "frontend/frame.h"
#include "kit/KWindow.h"

CSubScreen::CSubScreen() { EnterSubScreen(); }

bool CSubScreen::BeginFrame() {
    if (SlideSubScreen()) return false;
    DisplayBackground();
    DisplayLogo();
    return true;
}

bool CSubScreen::EndFrame(bool backFocused, bool backChosen) {
    if (!_leaving && DoTheBackButton(backFocused, backChosen)) {
        _leaving = true;
        LeaveSubScreen();
    } else if (_leaving) {
        // The back button stays for the options screen this one returns to.
        DisplayBackButton();
    }
    DisplayMouse();
    KWindow::flipBackBuffer(true);
    return !KWindow::isQuit();
}
