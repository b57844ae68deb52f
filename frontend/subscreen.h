#ifndef ZIMBREL_FRONTEND_SUBSCREEN_H
#define ZIMBREL_FRONTEND_SUBSCREEN_H

#include <cstdint>

// One frame's frame of a screen of the options' row, on the frame's slide of
// such screens: the items slide in, the back button stays, and BACK (its
// press, or the keys choosing it) slides the items out again.
class CSubScreen {
public:
    CSubScreen();
    // The start of a frame: the slide, the background and the logo. False once
    // the screen has slid out; it is then done and draws nothing.
    bool BeginFrame();
    // The end of a frame: the back button, the pointer, the presentation. False
    // once the window is closed.
    bool EndFrame(bool backFocused, bool backChosen);
    // On the way out, or resting for good: the screen's own items answer nothing.
    bool Leaving() const { return _leaving; }

private:
    bool _leaving = false;
};

#endif
