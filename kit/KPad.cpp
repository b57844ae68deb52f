/*
 * Keeps up to kPadSlots SDL controllers open in a shared slot table and answers button questions
 * from the state SDL last gathered. KPad::update drives it: it starts SDL's controller layer when
 * needed, refreshes the readings, empties the slots of pulled pads and then fills empty ones. The
 * queries only look a slot up, so they find no pad until an update has opened one.
 */
#include "kit/KPad.h"

#include <SDL.h>

#include "kit/KVirtualPad.h"

namespace {

struct sSlot {
    SDL_GameController *pad = nullptr;
    SDL_JoystickID id = -1;
};

sSlot gSlots[kPadSlots];
// Set on the first attempt, even a failed one, so a failed start is not repeated at every frame;
// only shutdown clears it.
bool gTried = false;
bool gStarted = false;
uint32_t gUnplugs = 0;
// Past half way a stick direction or a trigger counts as held.
constexpr Sint16 kHalfWay = 16384;

bool Start() {
    if (gTried) return gStarted;
    gTried = true;
    gStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gStarted) return false;
    // The state is read once a frame here: events would only fill the queue.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    return true;
}

// The pad test comes first because an empty slot's id of -1 is also what SDL returns for a device
// it cannot identify.
bool InSlot(SDL_JoystickID id) {
    for (const sSlot &s : gSlots)
        if (s.pad && s.id == id) return true;
    return false;
}

// Device indexes shift as pads come and go, so open pads are recognised by instance id. With both
// slots full a further pad is passed over, and one that fails to open is tried again at the next
// update.
void TakeNewPads() {
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (!SDL_IsGameController(device) || InSlot(SDL_JoystickGetDeviceInstanceID(device))) continue;
        for (sSlot &s : gSlots) {
            if (s.pad) continue;
            s.pad = SDL_GameControllerOpen(device);
            if (s.pad) s.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad));
            break;
        }
    }
}

void DropPulledPads() {
    for (sSlot &s : gSlots) {
        if (!s.pad || SDL_GameControllerGetAttached(s.pad)) continue;
        SDL_GameControllerClose(s.pad);
        s = sSlot{};
        ++gUnplugs;
    }
}

SDL_GameController *PadIn(int slot) { return slot >= 0 && slot < kPadSlots ? gSlots[slot].pad : nullptr; }

// Both comparisons are strict: a reading of 16384 is not held, 16385 is. SDL's vertical axis is
// negative upwards, hence the minus sign for up.
bool Held(SDL_GameController *pad, EPadButton button) {
    const auto axis = [pad](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad, a); };
    switch (button) {
    case PAD_STICK_UP: return axis(SDL_CONTROLLER_AXIS_LEFTY) < -kHalfWay;
    case PAD_STICK_DOWN: return axis(SDL_CONTROLLER_AXIS_LEFTY) > kHalfWay;
    case PAD_STICK_LEFT: return axis(SDL_CONTROLLER_AXIS_LEFTX) < -kHalfWay;
    case PAD_STICK_RIGHT: return axis(SDL_CONTROLLER_AXIS_LEFTX) > kHalfWay;
    case PAD_LEFT_TRIGGER: return axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kHalfWay;
    case PAD_RIGHT_TRIGGER: return axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kHalfWay;
    default: break;
    }
    const int b = ControllerButtonOf(button);
    return b >= 0 && SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
}

} // namespace

// The kit's first fifteen buttons are the controller layer's, in its order.
int ControllerButtonOf(EPadButton button) {
    static const SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    };
    // The table ends at PAD_DPAD_RIGHT (14), so PAD_STICK_UP (15) and everything after it give -1.
    return button < sizeof kButtons / sizeof kButtons[0] ? kButtons[button] : -1;
}

void KPad::update() {
    if (!Start()) return;
    KVirtualPad::poll();
    // Reads every pad and looks for pads plugged in or pulled out.
    SDL_GameControllerUpdate();
    // Dropping before taking lets a new pad use a slot freed in the same update.
    DropPulledPads();
    TakeNewPads();
}

bool KPad::isConnected(int slot) { return PadIn(slot) != nullptr; }

bool KPad::isPressed(int slot, EPadButton button) {
    SDL_GameController *pad = PadIn(slot);
    return pad && button < kPadButtonCount && Held(pad, button);
}

bool KPad::firstPressed(int slot, EPadButton &button) {
    SDL_GameController *pad = PadIn(slot);
    if (!pad) return false;
    // Enum order decides between several held buttons: PAD_A wins over PAD_LEFT_TRIGGER. With none
    // held, the caller's variable is left untouched.
    for (int b = 0; b < kPadButtonCount; ++b) {
        if (!Held(pad, static_cast<EPadButton>(b))) continue;
        button = static_cast<EPadButton>(b);
        return true;
    }
    return false;
}

const char *KPad::getName(int slot) {
    SDL_GameController *pad = PadIn(slot);
    const char *name = pad ? SDL_GameControllerName(pad) : nullptr;
    return name ? name : "";
}

uint32_t KPad::getUnplugCount() { return gUnplugs; }

// Pads are closed while their subsystem is still running. Clearing gTried lets a later update
// start afresh; the unplug count is kept, and pads closed here do not add to it.
void KPad::shutdown() {
    for (sSlot &s : gSlots) {
        if (s.pad) SDL_GameControllerClose(s.pad);
        s = sSlot{};
    }
    KVirtualPad::shutdown();
    if (gStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gTried = false;
    gStarted = false;
}
