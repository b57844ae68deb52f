// What the game's shell and menu provide to a match, here for the tests.
#include "board/CPlayer.h"
#include "distributor/CDistributor.h"
#include "kit/KSound.h"
#include "match/game.h"
#include "shell/StaticObjects.h"

CPlayer player[2];
CDistributor critterDistributor;
KSound *snd_theMusic = new KSound;
KSound *snd_openGlass = new KSound;
KSound *snd_etoile = new KSound;
