#ifndef ZIMBREL_FRONTEND_MENU_H
#define ZIMBREL_FRONTEND_MENU_H

#include <cstdint>

#include "match/widgets.h"

class KGraphic;
class KSound;

// The main menu, and what the three front-end screens (main menu, options,
// pre-game) share: the two menu pictures, the menu sounds, the hot-spot table
// with its hover swell, the slide of the buttons, the bobbing logo with the
// year, and the pointer.

// The full-screen background and the sheet of every button, caption, digit and
// thumbnail. Both are freed while a match runs.
extern KGraphic *surf_menu;
extern KGraphic *surf_elements;
// The menu sounds live as long as the menu; the match plays the last two.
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

enum ENUM_ACTION { EPLAY1 = 0, EPLAY2 = 1, EOPTIONS = 2, EQUIT = 3, ENOTHING = 4 };

// Rows 0 to 3 are the main buttons; the others belong to the options and the
// pre-game screens (rows 5, 14 and 16 are drawn by none).
constexpr int kMenuMainRows = 20;
extern smenus menuMain[kMenuMainRows];
// The year's digits in surf_elements, on the band y 16 to 30.
extern const sChiffre chiffres[10];

// Runs the main menu until the player quits or the window is closed; matches,
// the options and the pre-game screens all run inside it.
void DoTheMenu();
// Hit-tests, swells and draws the four main buttons; the action pressed this
// frame, or ENOTHING. The buttons answer only while they rest (gDecaloScroll 0).
ENUM_ACTION DisplayMenusMain();
// 0 and 1 start a one- or two-player match, 4 opens the options; others do nothing.
void DoActionMenu(long action);
// Slides the main buttons off to the right and starts the back button in;
// leaves gDecaloScroll at 639 with speed -20 for the next screen to slide in.
void RemoveTheMainInfo();

void DisplayLogo();
void DisplayYear();
// The index of the digit's glyph in chiffres, or -1.
int GetChiffreIndex(char c);
// The menu's own pointer, when the sheet is loaded.
void DisplayMouse();
// Every main-table item stops swelling.
void ResetZ();

// Frees and reloads both menu pictures.
void LoadGraphics();
void FreeGraphics();
void LoadSounds();
void FreeSounds();
void PlayScrollSound();
void PlayClickSound();

// Draws an item of a menu table from surf_elements with its top-left corner at
// (x, y): plainly while its hover phase is 0, else swollen about its centre.
void DisplayHovered(const smenus &item, int32_t x, int32_t y);
// Draws an item plainly, blended.
void DisplayItem(const smenus &item, int32_t x, int32_t y);
// Draws an item at the given opacity.
void DisplayItemFaded(const smenus &item, int32_t x, int32_t y, float alpha);

// The left button as the options and pre-game screens read it. A press that
// was already held when the screen opened (the click that opened it) reads as
// up until it is released, so it cannot act on what lies under it there.
bool MenuButtonDown();
// Called when such a screen opens.
void IgnoreHeldButton();

#endif
