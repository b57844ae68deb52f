#include "frontend/settings.h"
#include "match/continue.h"
#include "match/game.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/scenery.h"
#include "match/transitions.h"

// The match's round end with its screens. When the player declines to go on, the match
// is over: the loop ends after this frame, on the closed glass.
void CloseGlass() {
    sRoundEndRules rules;
    rules.closeGlass = DropTheGlass;
    rules.openGlass = DoTheGlassEffect;
    rules.onLevelUp = [] {
        ResetStarZoom();
        LoadFaces(gnbPlayers);
    };
    rules.goOnAfterSet = [] { return !DoTheContinueStuff(); };
    PlayRoundEnd(rules);
}
