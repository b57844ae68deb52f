// What the game's shell and menu provide to a match, here for the tests.
#include "kit/KSound.h"
#include "match/game.h"
#include "shell/StaticObjects.h"

KSound *snd_theMusic = new KSound;
KSound *snd_openGlass = new KSound;
KSound *snd_etoile = new KSound;
