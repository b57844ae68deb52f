#include "kit/KStorage.h"

#include <emscripten.h>
#include <sys/stat.h>

namespace {
// The page's C library starts with a umask of 0777, which gives every file the
// game saves no rights at all, so that the next visit cannot read it back:
// the page starts with the desktop's usual 022 instead.
[[maybe_unused]] const mode_t gStartMask = umask(022);
} // namespace

// The player's folders live in the browser's IndexedDB (mounted by the page
// before the game starts); this writes what changed back to it, in the
// background. A failure is said on the console and lost only for this save.
void KeepSavedFiles() {
    EM_ASM(FS.syncfs(
        false, function(error) {
            if (error) console.warn("Zimbrel: the browser's storage did not take the save:", error);
        }););
}
