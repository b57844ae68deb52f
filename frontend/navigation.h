#ifndef ZIMBREL_FRONTEND_NAVIGATION_H
#define ZIMBREL_FRONTEND_NAVIGATION_H

#include <cstdint>

// Moving through the screens without the mouse: arrows or a pad's d-pad and
// left stick move a focus, Enter or a pad's A button chooses, Escape or a
// pad's Back button goes back. The mouse keeps working beside it.

enum ENUM_NAV { NAV_NONE = 0, NAV_UP, NAV_DOWN, NAV_LEFT, NAV_RIGHT, NAV_CHOOSE, NAV_BACK };

// This frame's menu move, from the keyboard (arrows, Enter, Escape) and from
// pads (d-pad, left stick, A, Back): a press counts once, on the frame it
// starts. Call once per frame per screen.
ENUM_NAV ReadNavigation();
// While the keys or a pad move the focus, the pointer is hidden and its hover
// counts for nothing, so that only the focus shows which item the keys are on; it
// is back once the pointer moves or its button is pressed. Its clicks count
// throughout.
bool PointerShown();
// Whatever is held now counts as already seen: call when a screen opens, so
// that a key still held from the screen before (the Enter that opened it, a
// key of the match) is no press here.
void ForgetHeldNavigation();

// A screen's keyboard focus: the index of the item the keys last moved to, or
// kNoFocus. The focused item swells as it does under the pointer.
constexpr int32_t kNoFocus = -1;
struct sFocus {
    int32_t index = kNoFocus;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
};
// Call once a frame: the pointer moving hides the focus again, so that a
// player with the mouse sees the screen as it always was.
void FollowPointer(sFocus &focus);
// Moves the focus over `count` items in a line by `step` (-1 or +1), wrapping
// round. From no focus the first move of any kind lands on `first`.
void StepFocus(sFocus &focus, int32_t count, int32_t step, int32_t first = 0);
// True while the focus is on `index`.
inline bool IsFocused(const sFocus &focus, int32_t index) { return focus.index == index; }

#endif
