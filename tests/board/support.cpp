// The program-wide objects the board refers to, defined once for the test program.
#include "board/CPlayer.h"
#include "distributor/CDistributor.h"

CPlayer player[2];
CDistributor critterDistributor;
