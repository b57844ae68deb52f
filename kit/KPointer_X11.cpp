#include "kit/KPointer.h"

#include <SDL.h>
#include <SDL_syswm.h>

// On X11 the server itself is asked, since SDL's own view follows events and
// stops at the window's edges.
bool askDesktopPointer(SDL_Window *window, int &x, int &y, bool &left) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root, child;
    int rootX, rootY;
    unsigned int mask;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return false;
    left = (mask & Button1Mask) != 0;
    return true;
}
