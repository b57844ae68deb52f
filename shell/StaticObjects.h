#ifndef ZIMBREL_SHELL_STATICOBJECTS_H
#define ZIMBREL_SHELL_STATICOBJECTS_H

#include "kit/KWindow.h"
// The music is defined here with the other objects of the whole run.
#include "match/music.h"

// The game window, built before main runs and torn down after it returns.
extern KWindow theWindow;

#endif
