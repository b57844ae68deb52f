#include "frontend/settings.h"
#include "match/continue.h"
#include "match/game.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/scenery.h"
#include "match/transitions.h"

void LevelUp() {
    LevelUpBoards();
    ResetStarZoom();
    LoadFaces(gnbPlayers);
}

void CloseGlass() {
    AwardRound();
    DropTheGlass();
    if (SetEnd() == SET_LEVEL_UP) {
        LevelUp();
    } else if (DoTheContinueStuff()) {
        // The match is over: the loop ends after this frame, on the closed glass.
        return;
    }
    StartNextRound();
    DoTheGlassEffect();
}
