#include "board/CPlayer.h"
#include "distributor/CDistributor.h"
#include "frontend/settings.h"
#include "match/continue.h"
#include "match/game.h"
#include "match/scenery.h"
#include "match/transitions.h"

// Only the first board is asked whether it lost, so a round both boards lost goes to
// the second. The loser's total never drops below 0.
void AwardRound() {
    CPlayer &winner = player[0].IsLoser() ? player[1] : player[0];
    CPlayer &loser = &winner == &player[0] ? player[1] : player[0];
    winner.IncreaseVictory(1);
    winner.AddScore(loser.GetRoundScore());
    loser.AddScore(-loser.GetRoundScore());
    player[0].ResetRoundScore();
    player[1].ResetRoundScore();
}

void LevelUp() {
    player[0].IncreaseVictory(-99);
    player[1].IncreaseVictory(-99);
    ResetStarZoom();
    gCurrentLevel += 1;
    LoadFaces(gnbPlayers);
    player[1].ResetScore();
    player[1].ResetRoundScore();
}

void CloseGlass() {
    AwardRound();
    DropTheGlass();
    if (gnbPlayers == 1 && player[0].IncreaseVictory(0) >= 2) {
        LevelUp();
    } else if (DoTheContinueStuff()) {
        // The match is over: the loop ends after this frame, on the closed glass.
        return;
    }
    critterDistributor.Reset();
    for (CPlayer &board : player) {
        board.InitPlayer();
        board.ResetGame();
        board.SetWaterLevel(0.0f);
    }
    DoTheGlassEffect();
}
