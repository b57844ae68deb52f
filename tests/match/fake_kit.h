#ifndef ZIMBREL_TESTS_MATCH_FAKE_KIT_H
#define ZIMBREL_TESTS_MATCH_FAKE_KIT_H

// A kit that draws nothing and records everything: every blit, clear and
// presentation, every picture loaded and every sound call. Input is scripted. The
// board drawing and the match run on it unchanged, headless, and as fast as the
// machine goes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KPad.h"
#include "kit/KSound.h"

namespace fake {

enum class eBlit { Rect, Alpha, Fx, Stretch };

struct sBlit {
    const KGraphic *surface;
    eBlit kind;
    float x1, y1, x2, y2;
    float dx, dy;             // top-left corner (Stretch: first destination corner)
    float dx2, dy2;           // Stretch only: second destination corner
    float angle, zoom, alpha; // Fx only; others report 0, 1 and the blit colour's alpha
};

struct sFrame {
    std::vector<sBlit> blits;
    int32_t clears = 0;
};

struct sSoundCall {
    const KSound *sound;
    std::string op;
    int32_t value;
    int32_t value2;
};

// What was drawn since the last presentation, and every presented frame.
extern sFrame pending;
extern std::vector<sFrame> presented;
extern std::vector<std::string> loadedPictures;
extern std::vector<sSoundCall> soundCalls;
// Pictures whose names contain one of these fail to load (the surface stays empty).
extern std::vector<std::string> failingPictures;

// Input, read live by KInput; tests may change it from onPresent.
extern std::function<bool(EKeyboardLayout)> keyDown;
// The pads: which slots hold one, what is held on them, how many were pulled out.
extern std::function<bool(int, EPadButton)> padDown;
extern bool padConnected[kPadSlots];
extern uint32_t padUnplugs;
extern int16_t mouseX, mouseY;
extern bool leftButton;
// Called after each presentation with the number of frames presented so far.
extern std::function<void(size_t)> onPresent;
extern bool quit;
// The window's scale as the screens set it, and the largest the screen holds (0: none, as in full screen).
extern int windowScale;
extern int largestWindowScale;

// Forgets every record and script; the screen is empty and nothing is pressed.
void Reset();

// The blits of a frame made on one surface, in drawing order.
std::vector<sBlit> BlitsOn(const sFrame &frame, const KGraphic *surface);

} // namespace fake

#endif
