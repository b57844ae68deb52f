#include "frontend/navigation.h"

#include "kit/KInput.h"
#include "kit/KPad.h"

namespace {

struct sNavKey {
    EKeyboardLayout key;
    ENUM_NAV nav;
};

struct sNavButton {
    EPadButton button;
    ENUM_NAV nav;
};

const sNavButton kNavButtons[] = {
    {PAD_DPAD_UP, NAV_UP},     {PAD_STICK_UP, NAV_UP},     {PAD_DPAD_DOWN, NAV_DOWN},   {PAD_STICK_DOWN, NAV_DOWN},
    {PAD_DPAD_LEFT, NAV_LEFT}, {PAD_STICK_LEFT, NAV_LEFT}, {PAD_DPAD_RIGHT, NAV_RIGHT}, {PAD_STICK_RIGHT, NAV_RIGHT},
    {PAD_A, NAV_CHOOSE},       {PAD_BACK, NAV_BACK},
};

const sNavKey kNavKeys[] = {
    {K_VK_UP, NAV_UP},       {K_VK_DOWN, NAV_DOWN},     {K_VK_LEFT, NAV_LEFT},
    {K_VK_RIGHT, NAV_RIGHT}, {K_VK_RETURN, NAV_CHOOSE}, {K_VK_ESCAPE, NAV_BACK},
};

constexpr int kMoves = NAV_BACK + 1;

// Which moves were held at the last reading.
bool gWasHeld[kMoves] = {};
// Moves whose key went down afresh as the screen opened: the next reading takes them.
bool gFresh[kMoves] = {};

// The keys have moved since the pointer last did; where the pointer was then.
bool gKeysLead = false;
int32_t gPointerX = 0;
int32_t gPointerY = 0;

void WatchPointer() {
    const int32_t x = KInput::getMouseX();
    const int32_t y = KInput::getMouseY();
    if (x != gPointerX || y != gPointerY || KInput::getLeftButtonState()) gKeysLead = false;
    gPointerX = x;
    gPointerY = y;
}

void ReadHeld(bool held[kMoves]) {
    for (int i = 0; i < kMoves; ++i) held[i] = false;
    for (const sNavKey &k : kNavKeys)
        if (KInput::isPressed(k.key)) held[k.nav] = true;
    for (int pad = 0; pad < kPadSlots; ++pad)
        for (const sNavButton &b : kNavButtons)
            if (KPad::isPressed(pad, b.button)) held[b.nav] = true;
}

} // namespace

ENUM_NAV ReadNavigation() {
    WatchPointer();
    bool held[kMoves];
    ReadHeld(held);
    ENUM_NAV move = NAV_NONE;
    for (int nav = NAV_UP; nav < kMoves; ++nav) {
        if (move == NAV_NONE && ((held[nav] && !gWasHeld[nav]) || gFresh[nav])) move = static_cast<ENUM_NAV>(nav);
        gWasHeld[nav] = held[nav];
        gFresh[nav] = false;
    }
    if (move != NAV_NONE) gKeysLead = true;
    return move;
}

bool PointerShown() { return !gKeysLead; }

void ForgetHeldNavigation() {
    // A key pressed just now, as the screen opened, and taken by no screen before
    // is a press here, not one held from before.
    for (int nav = NAV_UP; nav < kMoves; ++nav) gFresh[nav] = false;
    for (const sNavKey &k : kNavKeys)
        if (KInput::isNewPress(k.key)) gFresh[k.nav] = true;
    ReadHeld(gWasHeld);
    for (int nav = NAV_UP; nav < kMoves; ++nav)
        if (gFresh[nav]) gWasHeld[nav] = false;
}

void FollowPointer(sFocus &focus) {
    const int32_t x = KInput::getMouseX();
    const int32_t y = KInput::getMouseY();
    if (x != focus.mouseX || y != focus.mouseY) focus.index = kNoFocus;
    focus.mouseX = x;
    focus.mouseY = y;
}

void StepFocus(sFocus &focus, int32_t count, int32_t step, int32_t first) {
    if (count <= 0) return;
    if (focus.index == kNoFocus || focus.index >= count) {
        focus.index = first;
        return;
    }
    // The remainder of a negative number is negative in C++, hence the added count: index 0, step
    // -1, count 4 gives -1, then 3.
    focus.index = ((focus.index + step) % count + count) % count;
}
