#include "frontend/subscreen.h"

#include <algorithm>

#include "frontend/frame.h"
#include "kit/KWindow.h"

CSubScreen::CSubScreen() {
    IgnoreHeldButton();
    ForgetHeldNavigation();
    gDecaloScroll = 640;
    gDecaloSpeed = -20;
    PlayScrollSound();
}

int32_t CSubScreen::BeginFrame() {
    gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
    DisplayBackground();
    DisplayLogo();
    return gDecaloScroll;
}

void CSubScreen::Leave() {
    if (_leaving) return;
    _leaving = true;
    gDecaloSpeed = 20;
    PlayScrollSound();
}

bool CSubScreen::EndFrame(bool backFocused, bool backChosen) {
    if (DoTheBackButton(backFocused, backChosen && !_leaving) && !_leaving) Leave();
    DisplayMouse();
    KWindow::flipBackBuffer(true);
    if (gDecaloScroll > 640) {
        gDecaloSpeed = -20;
        gDecaloScroll = 640;
        // The press or key that left stays down a moment: it is not the options
        // screen's, whose back button lies under this one.
        IgnoreHeldButton();
        ForgetHeldNavigation();
        return true;
    }
    return KWindow::isQuit();
}
