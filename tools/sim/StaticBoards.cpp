// The program-wide objects the boards refer to, for programs that run them headless.
// In one file, in the game's order: the two boards, then the queue of pairs.
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"

CPlayer player[2];
CDistributor critterDistributor;
