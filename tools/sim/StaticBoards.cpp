// The program-wide objects the boards refer to, for programs that run them headless.
// In one file, in the game's order: the two boards, then the queue of pairs.
#include "board/CPlayer.h"
#include "distributor/CDistributor.h"

CPlayer player[2];
CDistributor critterDistributor;
