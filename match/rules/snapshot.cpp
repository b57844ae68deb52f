#include "match/rules/snapshot.h"

#include "match/rules/CDistributor.h"
#include "match/rules/core.h"

sMatchSnapshot TakeMatchSnapshot() {
    return sMatchSnapshot{
        {player[0], player[1]},        critterDistributor.blocInPot, GetRandomState(), gCurrentLevel, gnbPlayers,
        {gRoundsWon[0], gRoundsWon[1]}};
}

void RestoreMatchSnapshot(const sMatchSnapshot &snapshot) {
    player[0] = snapshot.boards[0];
    player[1] = snapshot.boards[1];
    critterDistributor.blocInPot = snapshot.queue;
    SetRandomState(snapshot.random);
    gCurrentLevel = snapshot.level;
    gnbPlayers = snapshot.nbPlayers;
    gRoundsWon[0] = snapshot.roundsWon[0];
    gRoundsWon[1] = snapshot.roundsWon[1];
}
