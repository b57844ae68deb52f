// The objects that live for the whole run. C++ fixes the order of construction
// only within one file, so they are all here, in the order they must be built
// (and, reversed, torn down): the window first, the log object last.
#include "shell/StaticObjects.h"

#include "kit/KLog.h"
#include "kit/KMiscTools.h"

// None of them touches the display, the sound or a file: the command line is
// answered before anything else, and the game starts them in main. The match the game
// plays (its boards and queue) is the rules' own (match/rules/match.cpp): it holds
// nothing of the window, the sound or the log, so its place among these does not matter.
KWindow theWindow;
KLog KMiscTools::_kLog(K_LOG_NOFILES);

KSound *snd_theMusic = nullptr;
