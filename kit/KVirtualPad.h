#ifndef ZIMBREL_KIT_KVIRTUALPAD_H
#define ZIMBREL_KIT_KVIRTUALPAD_H

// A pad for the whole-program tests: with ZIMBREL_TEST_PAD naming a file (a
// named pipe, as the tests use it), the game reads commands from it, one a
// line, and plays them on a virtual joystick of the platform's, a real device
// to the game controller layer:
//   plug               attaches the virtual pad (says on the standard error
//                      what the controller layer reports for it)
//   unplug             detaches it
//   press BUTTON       BUTTON as named in controls.ini (A, B, START, DPAD_LEFT...)
//   release BUTTON
//   stick X Y          the left stick, -32768 to 32767 each way
// Without the variable nothing is read.
#include "kit/KPad.h"

// The controller layer's number of a kit button; -1 for the stick's
// directions and the triggers, which are axes there.
int ControllerButtonOf(EPadButton button);

class KVirtualPad {
public:
    // Carries out the commands that have come; called before the pads are read.
    static void poll();
    static void shutdown();
};

#endif
