#ifndef ZIMBREL_FRONTEND_MENU_H
#define ZIMBREL_FRONTEND_MENU_H

// The main menu, drawn with the front end's shared frame; whoever runs it
// reaches the frame's pictures, sounds and slide through this header too.
#include "frontend/frame.h"

enum ENUM_ACTION { EPLAY1 = 0, EPLAY2 = 1, EOPTIONS = 2, EQUIT = 3, ENOTHING = 4 };

// Runs the main menu until the player quits or the window is closed; matches,
// the options and the pre-game screens all run inside it.
void DoTheMenu();
// Hit-tests, swells and draws the four main buttons; the action pressed this
// frame, or ENOTHING. The buttons answer only while they rest (gDecaloScroll 0).
ENUM_ACTION DisplayMenusMain();
// 0 and 1 start a one- or two-player match, 4 opens the options; others do nothing.
void DoActionMenu(long action);

#endif
