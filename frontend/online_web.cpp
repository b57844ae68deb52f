// The page's ONLINE screen: a browser page can send no UDP, so online play
// stays with the desktop game, and the screen says so where its choices
// would be. BACK and Escape return to the pre-game screen as there.
#include "frontend/online.h"

#include <algorithm>

#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/text.h"
#include "kit/KWindow.h"

bool DoTheOnline() {
    IgnoreHeldButton();
    PlayClickSound();
    SlideInFromTheRight(true);
    bool leaving = false;
    for (;;) {
        DisplayBackground();
        gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
        DisplayLogo();
        const ENUM_NAV nav = ReadNavigation();
        const bool back = nav == NAV_BACK || nav == NAV_CHOOSE;
        const int32_t s = gDecaloScroll;
        DisplayTextCentred("ONLINE", 320 + s, 200, TEXT_LARGE);
        DisplayTextCentred("ONLINE PLAY NEEDS THE DESKTOP GAME:", 320 + s, 250, TEXT_SMALL, 0.85f);
        DisplayTextCentred("A BROWSER PAGE CANNOT REACH ANOTHER MACHINE", 320 + s, 276, TEXT_SMALL, 0.85f);
        DisplayTextCentred("THE WAY THE GAME TALKS TO IT.", 320 + s, 302, TEXT_SMALL, 0.85f);
        if (DoTheBackButton(true, back) && !leaving) {
            leaving = true;
            gDecaloSpeed = 20;
            PlayScrollSound();
        }
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        if (leaving && gDecaloScroll > 640) {
            gDecaloSpeed = -20;
            gDecaloScroll = 640;
            return false;
        }
        if (KWindow::isQuit()) return false;
    }
}
