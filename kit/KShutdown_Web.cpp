// In the page there is no display connection to lose and no signal to turn
// into a close request: the browser ends the page itself. The save hook is
// still kept, as on the desktop.
#include "kit/KShutdown.h"

namespace {
KShutdown::SaveHook gSave = nullptr;
} // namespace

void KShutdown::install() {}

void KShutdown::setSaveHook(SaveHook save) { gSave = save; }
