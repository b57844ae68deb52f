#ifndef ZIMBREL_KIT_KPAD_H
#define ZIMBREL_KIT_KPAD_H

#include <cstdint>

// Gamepads, through the platform's game controller layer and the mapping
// database it ships, so that any known pad reads with the same button names.
// Two slots: the first pad plugged in takes slot 0, the next slot 1. A pad
// unplugged leaves its slot empty until a pad is plugged in again, which takes
// the first empty slot. Like the keys, every answer is the live state.

// The kit's pad buttons. The left stick's four directions count as buttons,
// pushed past half way; so do the triggers.
// clang-format off
enum EPadButton : uint8_t {
    PAD_A, PAD_B, PAD_X, PAD_Y,
    PAD_BACK, PAD_GUIDE, PAD_START,
    PAD_LEFT_STICK, PAD_RIGHT_STICK, PAD_LEFT_SHOULDER, PAD_RIGHT_SHOULDER,
    PAD_DPAD_UP, PAD_DPAD_DOWN, PAD_DPAD_LEFT, PAD_DPAD_RIGHT,
    PAD_STICK_UP, PAD_STICK_DOWN, PAD_STICK_LEFT, PAD_STICK_RIGHT,
    PAD_LEFT_TRIGGER, PAD_RIGHT_TRIGGER,
};
// clang-format on
constexpr int kPadButtonCount = PAD_RIGHT_TRIGGER + 1;
constexpr int kPadSlots = 2;

class KPad {
public:
    // Looks for pads plugged in or pulled out since the last call, and reads
    // every pad's state; the other calls answer from that reading. Called by
    // the window's event handling at every frame.
    static void update();
    static bool isConnected(int slot);
    static bool isPressed(int slot, EPadButton button);
    // Any button of any pad held, for a screen waiting for "a pad button".
    // Returns the first held button of the slot, or false.
    static bool firstPressed(int slot, EPadButton &button);
    // The pad's name as the mapping database gives it; "" for an empty slot.
    static const char *getName(int slot);
    // How many times a pad has left a slot so far (a match pauses on a change).
    static uint32_t getUnplugCount();
    // Frees every pad.
    static void shutdown();
};

// The button's short name on screen ("A", "LB", "D-PAD LEFT").
const char *PadButtonLabel(EPadButton button);
// Its stable name in files ("A", "LEFT_SHOULDER", "DPAD_LEFT"); null past the end.
const char *PadButtonName(EPadButton button);

#endif
