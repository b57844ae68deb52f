#ifndef ZIMBREL_KIT_KINPUT_WIN_H
#define ZIMBREL_KIT_KINPUT_WIN_H

#include "kit/KKeyTablePC.h"

#include <cstdint>

// Keyboard and mouse state: every answer is the physical state at the moment of
// the call, whether or not the window's events have been handled, except that a
// press the game window saw since the reading moment before (a millisecond's
// readings make one moment) reads as down, even if it is over: a tap between
// two frames is one frame down, then up. Callers keep their own previous
// states to find edges.
class KInput {
public:
    // The window (KWindow::getWindowHandle()) whose game space the mouse is
    // measured in. Before this call the mouse reads desktop coordinates.
    static void initInput(void *window);
    // The pointer in game coordinates, through the full-screen scaling;
    // negative or beyond 639 and 479 outside the game space.
    static int16_t getMouseX();
    static int16_t getMouseY();
    static bool getLeftButtonState();
    // Show or hide the pointer, however many times it was hidden or shown before.
    static void showPointer();
    static void hidePointer();
    // Left and right Shift, and left and right Control, are separate keys.
    static bool isPressed(EKeyboardLayout key);
    // Whether the key went down since the reading moment before this one (a
    // fresh press, still held or already released) and no isPressed has said so
    // yet: a press the screen before has not taken, not a key held from before.
    static bool isNewPress(EKeyboardLayout key);
    // Returns once the key is up; at once if it is up already.
    static void waitForKeyRelease(EKeyboardLayout key);
    // The key's name as the player's keyboard layout labels it ("Z", "Left
    // Ctrl", "Space"), in capitals; "?" for a key the layout lacks.
    static const char *getKeyName(EKeyboardLayout key);

private:
    static void *_hwnd;
};

#endif
