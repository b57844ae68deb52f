/*
 * Turns a pad button into its file name or its screen label, both read from one table indexed by
 * the button's value.
 */
#include "kit/KPad.h"

namespace {

struct sPadButtonNames {
    const char *name;
    const char *label;
};

// Rows must follow EPadButton's order: PAD_LEFT_SHOULDER is 9, so row 9 gives "LEFT_SHOULDER" and
// "LB". A row too few would still compile and leave null pointers at the end.
const sPadButtonNames kNames[kPadButtonCount] = {
    {"A", "A"},
    {"B", "B"},
    {"X", "X"},
    {"Y", "Y"},
    {"BACK", "BACK"},
    {"GUIDE", "GUIDE"},
    {"START", "START"},
    {"LEFT_STICK", "L3"},
    {"RIGHT_STICK", "R3"},
    {"LEFT_SHOULDER", "LB"},
    {"RIGHT_SHOULDER", "RB"},
    {"DPAD_UP", "D-PAD UP"},
    {"DPAD_DOWN", "D-PAD DOWN"},
    {"DPAD_LEFT", "D-PAD LEFT"},
    {"DPAD_RIGHT", "D-PAD RIGHT"},
    {"STICK_UP", "STICK UP"},
    {"STICK_DOWN", "STICK DOWN"},
    {"STICK_LEFT", "STICK LEFT"},
    {"STICK_RIGHT", "STICK RIGHT"},
    {"LEFT_TRIGGER", "LT"},
    {"RIGHT_TRIGGER", "RT"},
};

} // namespace

const char *PadButtonLabel(EPadButton button) { return button < kPadButtonCount ? kNames[button].label : "?"; }

const char *PadButtonName(EPadButton button) { return button < kPadButtonCount ? kNames[button].name : nullptr; }
