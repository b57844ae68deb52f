#include "kit/Kinput_Win.h"

#include "kit/KMiscTools.h"
#include "kit/KPointer.h"
#include "kit/KWindow.h"

#include <SDL.h>

#include <cctype>

void *KInput::_hwnd = nullptr;

namespace {

struct sPointer {
    int x, y;
    bool left;
};

// Where the pointer and the left button are at this instant, in pixels of
// the window's client area: the desktop's own answer where it gives one,
// otherwise SDL's view, which follows events.
sPointer readPointer(SDL_Window *window) {
    sPointer pointer{0, 0, false};
    if (askDesktopPointer(window, pointer.x, pointer.y, pointer.left)) return pointer;
    SDL_PumpEvents();
    pointer.left = (SDL_GetMouseState(&pointer.x, &pointer.y) & SDL_BUTTON_LMASK) != 0;
    return pointer;
}

// The pointer in game coordinates; on the desktop before initInput.
sPointer readGamePointer(void *window) {
    if (window == nullptr) {
        SDL_PumpEvents();
        sPointer pointer{0, 0, false};
        pointer.left = (SDL_GetGlobalMouseState(&pointer.x, &pointer.y) & SDL_BUTTON_LMASK) != 0;
        return pointer;
    }
    // One question to the server serves every reading of the next moment: a
    // frame reads x, y and the button (and draws the pointer) in well under
    // a millisecond, and each question is a round trip to the X server, a
    // fair share of an idle menu's processor time.
    static sPointer last{0, 0, false};
    static void *lastWindow = nullptr;
    static double askedAt = -1.0;
    const double now = KMiscTools::getPreciseMilliseconds();
    if (window == lastWindow && askedAt >= 0.0 && now >= askedAt && now - askedAt < 1.0) return last;
    last = readPointer(static_cast<SDL_Window *>(window));
    KWindow::windowToGame(last.x, last.y, last.x, last.y);
    lastWindow = window;
    askedAt = now;
    return last;
}

bool isDown(const Uint8 *state, int32_t scancode) {
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES && state[scancode] != 0;
}

} // namespace

void KInput::initInput(void *window) { _hwnd = window; }

int16_t KInput::getMouseX() { return static_cast<int16_t>(readGamePointer(_hwnd).x); }

int16_t KInput::getMouseY() { return static_cast<int16_t>(readGamePointer(_hwnd).y); }

bool KInput::getLeftButtonState() { return readGamePointer(_hwnd).left; }

// SDL keeps no hide count, so one call of either undoes any number of the other.
void KInput::showPointer() { SDL_ShowCursor(SDL_ENABLE); }

void KInput::hidePointer() { SDL_ShowCursor(SDL_DISABLE); }

bool KInput::isPressed(EKeyboardLayout key) {
    if (key >= kKeyCount) return false;
    const sPlatformKey *platform = platformKeyOf(KeyboardLayout[key].virtualKey);
    if (platform == nullptr) return false;
    // Pumping brings SDL's key state up to the instant, handled events or not;
    // once serves every key read in the next moment (a frame reads its keys
    // in well under a millisecond, and each pump asks the X server).
    static double pumpedAt = -1.0;
    const double now = KMiscTools::getPreciseMilliseconds();
    if (pumpedAt < 0.0 || now < pumpedAt || now - pumpedAt >= 1.0) {
        SDL_PumpEvents();
        pumpedAt = now;
    }
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    // Under the other Num Lock state a keypad key means something else; only its second place counts.
    if ((platform->lock == LOCK_NUM_ON && !numLock) || (platform->lock == LOCK_NUM_OFF && numLock)) {
        return isDown(SDL_GetKeyboardState(nullptr), platform->also);
    }
    const int32_t scancode = platform->keycode != 0 ? SDL_GetScancodeFromKey(platform->keycode) : platform->scancode;
    const Uint8 *state = SDL_GetKeyboardState(nullptr);
    return isDown(state, scancode) || isDown(state, platform->also);
}

void KInput::waitForKeyRelease(EKeyboardLayout key) {
    while (isPressed(key)) {
    }
}

const char *KInput::getKeyName(EKeyboardLayout key) {
    static char name[64];
    const sPlatformKey *platform = key < kKeyCount ? platformKeyOf(KeyboardLayout[key].virtualKey) : nullptr;
    if (platform == nullptr) return "?";
    // A key read by its place is named by what the layout puts there; one read
    // by its label is named by the label.
    const SDL_Keycode code = platform->keycode != 0
                                 ? static_cast<SDL_Keycode>(platform->keycode)
                                 : SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(platform->scancode));
    const char *sdlName = SDL_GetKeyName(code);
    if (sdlName == nullptr || *sdlName == '\0') return "?";
    size_t i = 0;
    for (; sdlName[i] && i + 1 < sizeof name; ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(sdlName[i])));
    name[i] = '\0';
    return name;
}
