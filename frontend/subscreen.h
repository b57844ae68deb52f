#ifndef ZIMBREL_FRONTEND_SUBSCREEN_H
#define ZIMBREL_FRONTEND_SUBSCREEN_H

#include <cstdint>

#include "frontend/navigation.h"

// The frame of a screen opened from the options screen's extra row: its items
// slide in from the right over the menu background, the shared back button
// stays in place, and BACK, Escape or a pad's Back slides the items out again
// and returns to the options screen.
class CSubScreen {
public:
    // On entry: the items start off the right edge and slide in.
    CSubScreen();
    // The start of a frame: advances the slide, draws the background and the logo.
    // The slide offset for the items this frame (0 in place).
    int32_t BeginFrame();
    // The end of a frame: the back button (focused or chosen by the keys), the
    // pointer, the presentation. True once the screen is done: it has slid out,
    // or the window was closed.
    bool EndFrame(bool backFocused, bool backChosen);
    // Starts the way out, as BACK does.
    void Leave();
    bool Leaving() const { return _leaving; }

private:
    bool _leaving = false;
};

#endif
