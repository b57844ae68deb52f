// In the page there is no display connection to lose and no signal to turn
// into a close request: the browser ends the page itself, without a word to
// the game. So the page calls zimbrel_save_settings whenever it is hidden (its
// tab closed or left), as the desktop game saves when its window is closed.
#include "kit/KShutdown.h"

#include <emscripten.h>

namespace {
KShutdown::SaveHook gSave = nullptr;
} // namespace

void KShutdown::install() {}

void KShutdown::setSaveHook(SaveHook save) { gSave = save; }

// Called between two of the game's frames, while it waits for the next one.
extern "C" EMSCRIPTEN_KEEPALIVE void zimbrel_save_settings() {
    if (gSave) gSave();
}
