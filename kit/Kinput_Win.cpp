#include "kit/Kinput_Win.h"

#include "kit/KMiscTools.h"
#include "kit/KPointer.h"
#include "kit/KWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <iterator>

void *KInput::_hwnd = nullptr;

namespace {

// Presses that come and go between two readings (a key tapped between two frames,
// a touchpad's tap, whose press and release arrive together) are kept: each
// press the window's events bring is read as down at the next reading moment,
// held or not, and as it physically is from the moment after on.
bool gPendingKey[SDL_NUM_SCANCODES]; // went down since the last reading moment
bool gLatchedKey[SDL_NUM_SCANCODES]; // went down before this moment: reads as down in it
bool gUnread[SDL_NUM_SCANCODES];     // latched, and no reading of the key has said so yet
bool gPendingClick = false;
bool gLatchedClick = false;

int SDLCALL watchPresses(void *, SDL_Event *event) {
    if (event->type == SDL_KEYDOWN && !event->key.repeat && event->key.keysym.scancode < SDL_NUM_SCANCODES)
        gPendingKey[event->key.keysym.scancode] = true;
    if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT) gPendingClick = true;
    return 0;
}

// One reading moment serves every reading of the next few milliseconds (a frame
// reads its keys and its pointer in well under one, and each pump asks the X
// server): pumping brings SDL's key state up to the instant, handled events or
// not, and the presses seen since the moment before become this moment's. The
// moment is long enough that a loaded machine pausing the game in the middle of
// a frame's readings does not end it before every key is read, which lost a
// press made between two frames; frames come 14 ms apart, so it never spans two.
// The keys and the left button have moments of their own: a screen that asks
// for the button, then handles its events, then reads its keys, must not see a
// tap's press latched, and gone, in the button's moment (the video driver
// notice missed a tapped Enter on a loaded machine).
constexpr double kMomentMs = 5.0;
bool newMoment(double &at) {
    const double now = KMiscTools::getPreciseMilliseconds();
    if (at >= 0.0 && now >= at && now - at < kMomentMs) return false;
    at = now;
    SDL_PumpEvents();
    return true;
}

void beginKeyMoment() {
    static double at = -1.0;
    if (!newMoment(at)) return;
    std::copy(std::begin(gPendingKey), std::end(gPendingKey), std::begin(gLatchedKey));
    std::copy(std::begin(gPendingKey), std::end(gPendingKey), std::begin(gUnread));
    std::fill(std::begin(gPendingKey), std::end(gPendingKey), false);
}

void beginClickMoment() {
    static double at = -1.0;
    if (!newMoment(at)) return;
    gLatchedClick = gPendingClick;
    gPendingClick = false;
}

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
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES &&
           (state[scancode] != 0 || gLatchedKey[scancode]);
}

// The key's two places as SDL numbers them: under the other Num Lock state a
// keypad key means something else, and only its second place counts.
struct sPlaces {
    int32_t first, second;
};
bool placesOf(EKeyboardLayout key, sPlaces &places) {
    if (key >= kKeyCount) return false;
    const sPlatformKey *platform = platformKeyOf(KeyboardLayout[key].virtualKey);
    if (platform == nullptr) return false;
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    if ((platform->lock == LOCK_NUM_ON && !numLock) || (platform->lock == LOCK_NUM_OFF && numLock)) {
        places = {platform->also, SDL_SCANCODE_UNKNOWN};
        return true;
    }
    places = {platform->keycode != 0 ? SDL_GetScancodeFromKey(platform->keycode) : platform->scancode, platform->also};
    return true;
}

} // namespace

void KInput::initInput(void *window) {
    _hwnd = window;
    // Presses from here on, into the game window; none made before (the start-up dialog's).
    SDL_DelEventWatch(watchPresses, nullptr);
    SDL_AddEventWatch(watchPresses, nullptr);
    std::fill(std::begin(gPendingKey), std::end(gPendingKey), false);
    gPendingClick = false;
}

int16_t KInput::getMouseX() { return static_cast<int16_t>(readGamePointer(_hwnd).x); }

int16_t KInput::getMouseY() { return static_cast<int16_t>(readGamePointer(_hwnd).y); }

bool KInput::getLeftButtonState() {
    beginClickMoment();
    return readGamePointer(_hwnd).left || gLatchedClick;
}

// SDL keeps no hide count, so one call of either undoes any number of the other.
void KInput::showPointer() { SDL_ShowCursor(SDL_ENABLE); }

void KInput::hidePointer() { SDL_ShowCursor(SDL_DISABLE); }

bool KInput::isPressed(EKeyboardLayout key) {
    beginKeyMoment();
    sPlaces places;
    if (!placesOf(key, places)) return false;
    const Uint8 *state = SDL_GetKeyboardState(nullptr);
    if (!isDown(state, places.first) && !isDown(state, places.second)) return false;
    // Read as down, the key's press has been read, even one the window's events
    // brought after this moment began: the next moment must not take it for new.
    for (int32_t scancode : {places.first, places.second})
        if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) {
            gUnread[scancode] = false;
            gPendingKey[scancode] = false;
        }
    return true;
}

bool KInput::isNewPress(EKeyboardLayout key) {
    beginKeyMoment();
    sPlaces places;
    if (!placesOf(key, places)) return false;
    auto unread = [](int32_t scancode) {
        return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES && gUnread[scancode];
    };
    return unread(places.first) || unread(places.second);
}

void KInput::waitForKeyRelease(EKeyboardLayout key) {
    // A wait that never sleeps never hands the page its thread: the browser could
    // never tell of the release, and the page froze on P's pause.
    while (isPressed(key)) KMiscTools::sleepMilliseconds(1);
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
