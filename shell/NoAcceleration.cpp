#include "shell/NoAcceleration.h"

#include <chrono>
#include <thread>

#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"

namespace {
constexpr int kEventsPerNap = 16;
}

bool IsOnDriverHelpButton(int32_t x, int32_t y) { return x >= 504 && x <= 638 && y >= 362 && y <= 479; }

bool NoAcceleration() {
    KGraphic *page = new KGraphic;
    page->loadPicture(KMiscTools::makeFilePath("data\\page1.jpg"), true, false, true);
    // Drawn into both buffers, since nothing is drawn again while waiting.
    for (int i = 0; i < 2; ++i) {
        KGraphic::setDefaultWorldView();
        page->blitRect(0, 0, 640, 480, 0, 0);
        KWindow::flipBackBuffer(true);
    }

    // The button is read as held, not as a fresh press. Closing the window ends
    // the wait too, and the pointer's place then decides as if it were a click.
    while (!KInput::getLeftButtonState()) {
        // Each call handles one window event and a moving pointer sends many, so
        // several are handled between two short naps; the picture stands still.
        for (int i = 0; i < kEventsPerNap && !KWindow::isQuit(); ++i) KWindow::processEvents();
        if (KWindow::isQuit()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    delete page;

    if (!IsOnDriverHelpButton(KInput::getMouseX(), KInput::getMouseY())) return false;
    KMiscTools::launchURL(kDriverHelpURL);
    return true;
}
