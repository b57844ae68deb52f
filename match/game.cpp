#include "match/game.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "board/CPlayer.h"
#include "board/random.h"
#include "board/render.h"
#include "distributor/CDistributor.h"
#include "frontend/bindings.h"
#include "frontend/settings.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KSound.h"
#include "kit/KWindow.h"
#include "match/core.h"
#include "match/input.h"
#include "match/music.h"
#include "match/scenery.h"
#include "match/transitions.h"

bool gFinished = false;
int32_t realSkinNumber = 0;
KGraphic *surf_tileDefond = nullptr;
KGraphic *surf_renderedBackground = nullptr;
KGraphic *surf_player[2] = {};

namespace {

KGraphic *LoadMatchPicture(const char *name) {
    KGraphic *picture = new KGraphic;
    picture->loadPicture(KMiscTools::makeFilePath(name), true, false, true);
    return picture;
}

void FreePicture(KGraphic *&picture) {
    delete picture;
    picture = nullptr;
}

void FreeMatchPictures() {
    FreePicture(surf_tileDefond);
    FreePicture(surf_sprites);
    FreePicture(surf_bitmapMain);
    FreePicture(surf_renderedBackground);
    FreePicture(surf_player[0]);
    FreePicture(surf_player[1]);
}

} // namespace

void DoTheGame(int32_t nbPlayers, int32_t gameType) {
    KGraphic::setGraphicQuality(false);
    // The level is back to 1 before the faces load, so that a match after a climb
    // does not open on the last match's opponent.
    gCurrentLevel = 1;
    LoadFaces(nbPlayers);
    ResetStarZoom();
    FadeToBlack();

    if (completeSettings.skin >= 7) completeSettings.skin = 0;
    KMiscTools::initMillisecond();
    const int8_t boardMode = BoardGameMode(gameType);
    realSkinNumber = completeSettings.skin;
    if (realSkinNumber == 6) realSkinNumber = EffectRandomBelow(6);

    char name[64];
    std::snprintf(name, sizeof name, "data\\gfx\\panel%d.tga", static_cast<int>(realSkinNumber / 2 + 1));
    surf_bitmapMain = LoadMatchPicture(name);
    FadeAreYouReady(true);

    std::snprintf(name, sizeof name, "data\\gfx\\tile%d.tga", static_cast<int>(realSkinNumber + 1));
    surf_tileDefond = LoadMatchPicture(name);
    surf_sprites = LoadMatchPicture("data\\gfx\\megaplanche.tga");

    // Each board is seeded from the clock when it is reset for a round.
    SetRoundSeedSource([] { return KMiscTools::getTheTicks(); });
    sMatchSetup setup;
    setup.nbPlayers = nbPlayers;
    setup.boardMode = boardMode;
    setup.repeatDelay = RepeatDelayFrames(gControls.repeatDelayMs);
    StartMatchBoards(setup);

    PrerenderBackGround();
    FadeAreYouReady(false);
    FadeBlackToSurface(surf_renderedBackground);
    PlayRandomTrack();
    if (snd_theMusic) snd_theMusic->setGlobalVolumes(7 * completeSettings.volZik, -1);
    DoTheGlassEffect();

    gFinished = false;
    for (;;) {
        SetComputerSpeeds();
        if (KInput::isPressed(K_VK_ESCAPE)) break;
        Calculate();
        RenderGame();
        if (KInput::isPressed(K_VK_P)) DoThePause();
        if (gFinished || KWindow::isQuit()) break;
    }

    FreeMatchPictures();
    FadeToBlack();
    RestartMusicAt(TUNE_TITLE);
}

void Calculate() {
    const uint8_t input[2] = {ReadLiveInput(player[0]), ReadLiveInput(player[1])};
    MatchFrame(input);
}

void RenderGame() {
    KGraphic::setDefaultWorldView();
    if (surf_renderedBackground) surf_renderedBackground->blitRect(0, 0, 640, 480, 0, 0);
    player[0].AfficheBoules(20);
    player[0].DrawWater(surf_bitmapMain, 20);
    player[1].AfficheBoules(380);
    player[1].DrawWater(surf_bitmapMain, 380);
    // The background's top strip again hides whatever rose above the wells.
    if (surf_renderedBackground) surf_renderedBackground->blitRect(0, 0, 640, 20, 0, 0);
    DisplayLevelNumber();
    player[0].DisplayYeah(20);
    player[1].DisplayYeah(380);
    player[0].DisplayYippee(20);
    player[1].DisplayYippee(380);
    player[0].DisplayWinLose(&player[1], 20);
    player[1].DisplayWinLose(&player[0], 380);
    DisplayNumberFromRight(player[0].AddScore(0), 242, 445);
    DisplayNumberFromRight(player[1].AddScore(0), 600, 445);
    DisplayShadow();
    DisplayStars();
    if (RoundIsOver()) CloseGlass();
    KWindow::flipBackBuffer(true);
}

// Nothing moves and nothing is drawn while paused; the music plays on, and only P
// ends the pause.
void DoThePause() {
    KInput::waitForKeyRelease(K_VK_P);
    player[0].DisplayPause(40);
    player[1].DisplayPause(400);
    KWindow::flipBackBuffer(true);
    while (!KInput::isPressed(K_VK_P)) {
        KWindow::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    KInput::waitForKeyRelease(K_VK_P);
}

int32_t ComputerFaceNumber(int32_t level) { return (level - 1) % 5 + 1; }

void LoadFaces(int32_t nbPlayers) {
    FreePicture(surf_player[0]);
    FreePicture(surf_player[1]);
    surf_player[0] = LoadMatchPicture("data\\gfx\\you.tga");
    if (nbPlayers == 2) {
        surf_player[1] = LoadMatchPicture("data\\gfx\\you2.tga");
    } else {
        char name[64];
        std::snprintf(name, sizeof name, "data\\gfx\\cpu%d.tga", static_cast<int>(ComputerFaceNumber(gCurrentLevel)));
        surf_player[1] = LoadMatchPicture(name);
    }
}

void PlayRandomTrack() {
    const int32_t draw = EffectRandomNext();
    RestartMusicAt(draw % 2 == 0 ? TUNE_FIRST_MATCH : TUNE_SECOND_MATCH);
}
