// What the game's shell and menu provide to a match, here for the tests.
#include "kit/KSound.h"
#include "match/game.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "shell/StaticObjects.h"

CPlayer player[2];
CDistributor critterDistributor;
KSound *snd_theMusic = new KSound;
KSound *snd_openGlass = new KSound;
KSound *snd_etoile = new KSound;
