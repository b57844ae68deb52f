// The objects that live for the whole run. C++ fixes the order of construction
// only within one file, so they are all here, in the order they must be built
// (and, reversed, torn down): the window first, the log object last.
#include "shell/StaticObjects.h"

#include "kit/KLog.h"
#include "kit/KMiscTools.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"

// None of them touches the display, the sound or a file: the command line is
// answered before anything else, and the game starts them in main.
KWindow theWindow;
CPlayer player[2];
CDistributor critterDistributor;
KLog KMiscTools::_kLog(K_LOG_NOFILES);

KSound *snd_theMusic = nullptr;
