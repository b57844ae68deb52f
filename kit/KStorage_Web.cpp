#include "kit/KStorage.h"

#include <emscripten.h>

// The player's folders live in the browser's IndexedDB (mounted by the page
// before the game starts); this writes what changed back to it, in the
// background. A failure is said on the console and lost only for this save.
void KeepSavedFiles() {
    EM_ASM(FS.syncfs(
        false, function(error) {
            if (error) console.warn("Zimbrel: the browser's storage did not take the save:", error);
        }););
}
