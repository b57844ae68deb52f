#ifndef ZIMBREL_SHELL_STATICOBJECTS_H
#define ZIMBREL_SHELL_STATICOBJECTS_H

#include "kit/KSound.h"
#include "kit/KWindow.h"

// The game window, built before main runs and torn down after it returns.
extern KWindow theWindow;
// The one music module of the game, created by main after the window opens.
extern KSound *snd_theMusic;

#endif
