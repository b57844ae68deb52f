#ifndef ZIMBREL_KIT_KPOINTER_H
#define ZIMBREL_KIT_KPOINTER_H

struct SDL_Window;

// The pointer's live position in the window's pixels and its left button,
// asked of the desktop itself; false where the desktop has no such question
// (the caller then takes SDL's view).
bool askDesktopPointer(SDL_Window *window, int &x, int &y, bool &left);

#endif
