#include "kit/Kinput_Win.h"

#include "kit/KWindow.h"

#include <SDL.h>

void *KInput::_hwnd = nullptr;

namespace {

struct sPointer {
    int x, y;
    uint32_t buttons;
};

// Asks the display server where the pointer is now, in game coordinates.
sPointer readPointer(void *window) {
    // SDL refreshes its view of the desktop pointer from the pending events.
    SDL_PumpEvents();
    sPointer pointer;
    int x, y;
    pointer.buttons = SDL_GetGlobalMouseState(&x, &y);
    pointer.x = x;
    pointer.y = y;
    if (window != nullptr) {
        int left, top;
        SDL_GetWindowPosition(static_cast<SDL_Window *>(window), &left, &top);
        KWindow::windowToGame(x - left, y - top, pointer.x, pointer.y);
    }
    return pointer;
}

bool isDown(const Uint8 *state, int32_t scancode) {
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES && state[scancode] != 0;
}

}  // namespace

void KInput::initInput(void *window) { _hwnd = window; }

int16_t KInput::getMouseX() { return static_cast<int16_t>(readPointer(_hwnd).x); }

int16_t KInput::getMouseY() { return static_cast<int16_t>(readPointer(_hwnd).y); }

bool KInput::getLeftButtonState() { return (readPointer(_hwnd).buttons & SDL_BUTTON_LMASK) != 0; }

// SDL keeps no hide count, so one call of either undoes any number of the other.
void KInput::showPointer() { SDL_ShowCursor(SDL_ENABLE); }

void KInput::hidePointer() { SDL_ShowCursor(SDL_DISABLE); }

bool KInput::isPressed(EKeyboardLayout key) {
    if (key >= kKeyCount) return false;
    const sPlatformKey *platform = platformKeyOf(KeyboardLayout[key].virtualKey);
    if (platform == nullptr) return false;
    // Pumping brings SDL's key state up to the instant, handled events or not.
    SDL_PumpEvents();
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    // Under the other Num Lock state a keypad key means something else; only its second place counts.
    if ((platform->lock == LOCK_NUM_ON && !numLock) || (platform->lock == LOCK_NUM_OFF && numLock)) {
        return isDown(SDL_GetKeyboardState(nullptr), platform->also);
    }
    int32_t scancode = platform->scancode;
    if (platform->keycode != 0) {
        const SDL_Scancode labelled = SDL_GetScancodeFromKey(platform->keycode);
        if (labelled != SDL_SCANCODE_UNKNOWN) scancode = labelled;
    }
    const Uint8 *state = SDL_GetKeyboardState(nullptr);
    return isDown(state, scancode) || isDown(state, platform->also);
}

void KInput::waitForKeyRelease(EKeyboardLayout key) {
    while (isPressed(key)) {
    }
}
