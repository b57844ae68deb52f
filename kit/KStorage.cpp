#include "kit/KStorage.h"

// The save itself flushed the file and its folder.
void KeepSavedFiles() {}
