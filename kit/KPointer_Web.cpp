#include "kit/KPointer.h"

// The browser tells the page of the pointer only through its events, which
// SDL follows.
bool askDesktopPointer(SDL_Window *, int &, int &, bool &) { return false; }
