#ifndef ZIMBREL_FRONTEND_FRAME_H
#define ZIMBREL_FRONTEND_FRAME_H

#include <cstdint>

#include "match/widgets.h"

class KGraphic;
class KSound;

// What every front-end screen is drawn with: the two menu pictures and the menu
// sounds, the hot-spot table with its hover swell, the slide of the items and
// of the back button, the bobbing logo with the year, the main buttons as the
// other screens see them slide away, and the pointer. Screens use this and
// never each other.

// The full-screen background and the sheet of every button, caption, digit and
// thumbnail. Both are freed while a match runs.
extern KGraphic *surf_menu;
extern KGraphic *surf_elements;
// The menu sounds live as long as the menu; the match plays two more that are
// loaded with them (its glass opening and its star).
extern KSound *snd_scrollMenu;
extern KSound *snd_clickMenu;

// Horizontal offset of every sliding item: 0 in place, 640 and more off the
// right edge; gDecaloSpeed is its change per frame (-20 in, +20 out, 0 at rest).
extern int32_t gDecaloScroll;
extern int32_t gDecaloSpeed;
// The same for the back button, which comes in from the left: -100 hidden, 0 in place.
extern int32_t gBackDecalo;
extern int32_t gBackDecaloSpeed;
// The logo's drop-in offset, 200 when the menu starts, 0 once it has landed.
extern int32_t gLogoy;
// The year under the logo, read from the clock when the menu starts.
extern int32_t gYear;

// Rows 0 to 3 are the main buttons and row 4 the back button; the others
// belong to the options and the pre-game screens (rows 5, 14 and 16 are drawn
// by none).
constexpr int kMenuMainRows = 20;
constexpr int32_t kMainButtons = 4;
extern smenus menuMain[kMenuMainRows];
// The year's digits in surf_elements, on the band y 16 to 30.
extern const sChiffre chiffres[10];

// Frees and reloads both menu pictures.
void LoadGraphics();
void FreeGraphics();
// Loads the pictures that are missing (after a match freed them).
void ReloadMissingGraphics();
void LoadSounds();
void FreeSounds();
void PlayScrollSound();
void PlayClickSound();

// The background, whole.
void DisplayBackground();
void DisplayLogo();
void DisplayYear();
// The index of the digit's glyph in chiffres, or -1.
int GetChiffreIndex(char c);
// The menu's own pointer, when the sheet is loaded.
void DisplayMouse();
// Every main-table item stops swelling.
void ResetZ();

// Draws an item of a menu table from surf_elements with its top-left corner at
// (x, y): plainly while its hover phase is 0, else swollen about its centre.
void DisplayHovered(const smenus &item, int32_t x, int32_t y);
// Draws an item plainly, blended.
void DisplayItem(const smenus &item, int32_t x, int32_t y);
// Draws an item at the given opacity.
void DisplayItemFaded(const smenus &item, int32_t x, int32_t y, float alpha);
// Draws an item swollen about its centre by the given zoom.
void DisplayItemZoomed(const smenus &item, int32_t x, int32_t y, float zoom);

// The left button as the options and pre-game screens read it. A press that
// was already held when the screen opened (the click that opened it) reads as
// up until it is released, so it cannot act on what lies under it there.
bool MenuButtonDown();
// Called when such a screen opens.
void IgnoreHeldButton();

// The part of a sheet item's rectangle whose pixels are at least half opaque,
// relative to its top-left corner (the sheet keeps its pixels for this; the whole
// rectangle without them).
struct sInk {
    int32_t left, top, right, bottom;
};
sInk InkOf(const smenus &item);

// The keys' focus mark: ">" left and "<" right of a box on the screen, `gap` away
// (by default clear of the box swollen to 1.2 times), in large lettering beside a
// box taller than a line of small text; a mark that would leave the screen is left
// out. The item version marks the ink of a sheet item drawn with its top-left
// corner at (x, y).
void DisplayFocusMarks(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t gap = -1);
void DisplayItemFocusMarks(const smenus &item, int32_t x, int32_t y);

// Draws the four main buttons centred, at the slide offset, each as its hover
// phase stands.
void DisplayMainButtons();
// Slides the main buttons off to the right and starts the back button in;
// leaves gDecaloScroll at 639 with speed -20 for the next screen to slide in.
void RemoveTheMainInfo();

// Slides, hit-tests and draws the back button; true on the frame it is pressed,
// which only counts once it rests in place. `focused`: the keys' focus is on it
// and it swells as under the pointer; `chosen`: the keys press it.
bool DoTheBackButton(bool focused = false, bool chosen = false);
// Draws the back button where it stands, answering nothing.
void DisplayBackButton();
// Starts the way out of a screen: its items slide off to the right and the back
// button off to the left.
void SlideOutWithTheBackButton();

// A screen being opened slides its items in from the right edge (from 640,
// 20 a frame), with the scroll sound unless the screen before played it as it
// slid away for this one; a key still held from there is no press here.
void SlideInFromTheRight(bool scrollSound);

// A screen opened from another one (the options' row of screens) slides its
// items in from the right and, when left, out to the right again, while the
// back button stays in place. EnterSubScreen on entry (a press or key still
// held from the screen before counts for nothing); SlideSubScreen once a frame,
// true once the items have slid out; LeaveSubScreen to start that.
void EnterSubScreen();
bool SlideSubScreen();
void LeaveSubScreen();

#endif
