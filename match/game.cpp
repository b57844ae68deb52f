#include "match/game.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "board/render.h"
#include "frontend/bindings.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KPad.h"
#include "kit/KSound.h"
#include "kit/KWindow.h"
#include "match/boardshow.h"
#include "match/boardsounds.h"
#include "match/incoming.h"
#include "match/input.h"
#include "match/music.h"
#include "match/replay_store.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/random.h"
#include "match/rules/replay_run.h"
#include "match/scenery.h"
#include "match/transitions.h"

bool gFinished = false;
bool gLeavingMatch = false;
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

namespace {

// The end-of-round test takes the left well's drain a step further: what that step
// sweeps away is heard and seen too.
bool RoundOverHeard() {
    const bool over = RoundIsOver();
    PlayBoardSounds();
    ShowFrameOut(false);
    return over;
}

// The wells' middles, and where the pad's pause writes under the pause signs.
constexpr int32_t kWellCentreX[2] = {140, 500};
constexpr int32_t kPadWordsY = 204;

int32_t PadCount(uint32_t plugged) {
    int32_t n = 0;
    for (int slot = 0; slot < kPadSlots; ++slot) n += (plugged >> slot) & 1u;
    return n;
}

// The match being recorded, or the replay being played (then nothing is recorded).
CReplayRecorder gRecorder;
CReplayFeed *gFeed = nullptr;
// A replay plays four frames for each one shown.
bool gFast = false;
bool gFastKeyWasDown = false;

// F switches a replay between four times faster and normal speed.
int32_t FramesThisPass() {
    if (!gFeed) return 1;
    const bool down = KInput::isPressed(K_VK_F);
    if (down && !gFastKeyWasDown) gFast = !gFast;
    gFastKeyWasDown = down;
    return gFast ? 4 : 1;
}

// After each frame of play: the recording takes its checksum, a replay compares it.
bool EndFrame() {
    if (!gFeed) {
        gRecorder.EndFrame();
        return true;
    }
    return gFeed->CheckFrame() && !gFeed->Done();
}

// One match from the are-you-ready screen to its end, played from the keys (and
// recorded), or from a replay's record.
void PlayMatch(int32_t nbPlayers, int32_t gameType, const sReplay *replay) {
    const int32_t skin = ChosenSkin();
    gLeavingMatch = false;
    BeginMatchScreens(nbPlayers, replay ? replay->skin : skin);

    // Each board is seeded from the clock when it is reset for a round; a replay gives
    // the seeds it recorded.
    sMatchSetup setup = replay ? ReplayMatchSetup(*replay) : PlayerMatchSetup(nbPlayers, gameType);
    if (replay) {
        SetRoundSeedSource([] { return gFeed->NextSeed(); });
    } else {
        gRecorder.Begin(setup, gameType, realSkinNumber, LocalDate());
        SetRoundSeedSource([] { return gRecorder.Seed(KMiscTools::getTheTicks()); });
    }
    StartMatchBoards(setup);

    OpenMatchScreens();

    gFinished = false;
    bool playing = !replay || !gFeed->Done();
    uint32_t unplugs = KPad::getUnplugCount();
    uint32_t pads = PluggedPads();
    while (playing) {
        SetComputerSpeeds();
        if (ReadLeaveKeys()) break;
        // Frames a fast replay does not show still end their rounds as shown ones do.
        for (int32_t unseen = FramesThisPass() - 1; unseen > 0 && playing; --unseen) {
            Calculate();
            if (RoundOverHeard()) CloseGlass();
            playing = EndFrame() && !gFinished && !gLeavingMatch;
        }
        if (!playing) break;
        Calculate();
        RenderGame();
        playing = EndFrame();
        if (gLeavingMatch) break;
        if (PauseHeld()) DoThePause();
        // A pad pulled out pauses the match until it is back or a key is pressed.
        if (KPad::getUnplugCount() != unplugs) {
            unplugs = KPad::getUnplugCount();
            DoThePadPause(pads);
        }
        pads = PluggedPads();
        if (gFinished || KWindow::isQuit()) break;
    }
    SetRoundSeedSource(nullptr);
    EndMatchScreens();
}

} // namespace

sMatchSetup PlayerMatchSetup(int32_t nbPlayers, int32_t gameType) {
    sMatchSetup setup;
    setup.nbPlayers = nbPlayers;
    setup.boardMode = BoardGameMode(gameType);
    setup.difficulty = completeSettings.difficulty;
    setup.groupBlob = completeSettings.moxelMoxel;
    setup.groupWater = completeSettings.moxelWater;
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t set = side == 0 ? LeftWellSet(gControls, nbPlayers) : 1 - LeftWellSet(gControls, nbPlayers);
        setup.handling[side] = RulesHandling(gControls.handling[set]);
    }
    return setup;
}

std::string LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

int32_t ChosenSkin() {
    if (completeSettings.skin >= 7) completeSettings.skin = 0;
    return completeSettings.skin == 6 ? EffectRandomBelow(6) : completeSettings.skin;
}

void BeginMatchScreens(int32_t nbPlayers, int32_t skin) {
    KGraphic::setGraphicQuality(false);
    // The level is back to 1 before the faces load, so that a match after a climb
    // does not open on the last match's opponent.
    gCurrentLevel = 1;
    LoadFaces(nbPlayers);
    ResetStarZoom();
    FadeToBlack();

    KMiscTools::initMillisecond();
    realSkinNumber = skin;
    char name[64];
    std::snprintf(name, sizeof name, "data\\gfx\\panel%d.tga", static_cast<int>(realSkinNumber / 2 + 1));
    surf_bitmapMain = LoadMatchPicture(name);
    FadeAreYouReady(true);

    std::snprintf(name, sizeof name, "data\\gfx\\tile%d.tga", static_cast<int>(realSkinNumber + 1));
    surf_tileDefond = LoadMatchPicture(name);
    surf_sprites = LoadMatchPicture("data\\gfx\\megaplanche.tga");
}

void OpenMatchScreens() {
    // A match left on the are-you-ready screen shows nothing of the match screen and
    // plays no note of the match's music.
    if (!gLeavingMatch) PrerenderBackGround();
    FadeAreYouReady(false);
    FadeBlackToSurface(surf_renderedBackground);
    if (!gLeavingMatch) PlayRandomTrack();
    if (snd_theMusic) snd_theMusic->setGlobalVolumes(7 * completeSettings.volZik, -1);
    DoTheGlassEffect();
}

void EndMatchScreens() {
    FreeMatchPictures();
    FadeToBlack();
    RestartMusicAt(TUNE_TITLE);
}

void (*gTakeMatchResult)(int32_t, int32_t, int32_t) = nullptr;

namespace {

std::function<void()> gMatchInPlay;

// What a match left keeps: its result alone against the computer, and its replay.
void KeepMatch(int32_t nbPlayers, int32_t gameType) {
    if (nbPlayers == 1 && gTakeMatchResult) gTakeMatchResult(gameType, gCurrentLevel, player[0].AddScore(0));
    sReplay replay;
    if (gRecorder.Finish(&replay) && WorthKeeping(replay)) SaveReplay(replay);
}

} // namespace

void KeepMatchInPlay() {
    if (!gMatchInPlay) return;
    // Once: a second end on the way out keeps nothing more.
    const std::function<void()> keep = std::move(gMatchInPlay);
    gMatchInPlay = nullptr;
    keep();
}

void SetMatchInPlay(std::function<void()> keep) { gMatchInPlay = std::move(keep); }

void DoTheGame(int32_t nbPlayers, int32_t gameType) {
    SetMatchInPlay([nbPlayers, gameType] { KeepMatch(nbPlayers, gameType); });
    PlayMatch(nbPlayers, gameType, nullptr);
    SetMatchInPlay(nullptr);
    KeepMatch(nbPlayers, gameType);
}

bool PlayReplay(const sReplay &replay, std::string *problem) {
    CReplayFeed feed(replay);
    gFeed = &feed;
    gFast = false;
    gFastKeyWasDown = true;
    PlayMatch(replay.nbPlayers, replay.gameType, &replay);
    gFeed = nullptr;
    gCurrentLevel = 1;
    *problem = feed.Problem();
    return problem->empty();
}

// The recorded match went on after a set when it drew the next seeds.
bool ReplayAnswersTheContinuePrompt(bool *goOn) {
    if (!gFeed) return false;
    *goOn = gFeed->GoesOnAfterSet();
    if (*goOn) PlayRandomTrack();
    return true;
}

void Calculate() {
    uint8_t input[2] = {ReadLiveInput(player[0]), ReadLiveInput(player[1])};
    // The first pad steers the left well, the second the right one; never the computer's.
    for (int32_t well = 0; well < gnbPlayers && well < 2; ++well)
        input[well] = static_cast<uint8_t>(input[well] | ButtonsHeld(gControls, well, KPad::isPressed));
    if (gFeed)
        gFeed->NextInput(input);
    else
        gRecorder.Input(input);
    MatchFrame(input);
    PlayBoardSounds();
    ShowFrameOut(true);
}

void DrawMatchFrame() {
    KGraphic::setDefaultWorldView();
    if (surf_renderedBackground) surf_renderedBackground->blitRect(0, 0, 640, 480, 0, 0);
    player[0].AfficheBoules(20);
    player[0].DrawWater(surf_bitmapMain, 20);
    player[1].AfficheBoules(380);
    player[1].DrawWater(surf_bitmapMain, 380);
    // The background's top strip again hides whatever rose above the wells.
    if (surf_renderedBackground) surf_renderedBackground->blitRect(0, 0, 640, 20, 0, 0);
    // Each well plays the handling of a key set; the set's player may ask to see the
    // garbage on its way to that well.
    const int32_t leftSet = LeftWellSet(gControls, gnbPlayers);
    for (int32_t well = 0; well < 2; ++well)
        if (gControls.handling[well == 0 ? leftSet : 1 - leftSet].garbageWarning)
            DisplayIncomingGarbage(player[well], well == 0 ? 20 : 380);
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
}

void RenderGame() {
    DrawMatchFrame();
    if (RoundOverHeard()) CloseGlass();
    KWindow::flipBackBuffer(true);
}

bool ReadLeaveKeys() {
    if (KInput::isPressed(K_VK_ESCAPE) || AnyPadHolds(PAD_BACK)) gLeavingMatch = true;
    return gLeavingMatch;
}

// Nothing moves and nothing is drawn while paused; the music plays on. P ends the
// pause, and Escape leaves the match from it as from play; so does a close request
// (the window closed, a termination signal, a hang-up), as in play, so that a
// logout's later kill finds the match saved.
void DoThePause() {
    WaitForPauseRelease();
    player[0].DisplayPause(40);
    player[1].DisplayPause(400);
    KWindow::flipBackBuffer(true);
    while (!PauseHeld()) {
        if (ReadLeaveKeys()) return;
        KWindow::processEvents();
        if (KWindow::isQuit()) return;
        KMiscTools::sleepMilliseconds(2);
    }
    WaitForPauseRelease();
}

namespace {
// Reads the pads again after a short sleep: a wait that never sleeps never hands
// the page its thread, and the browser could never tell of a release.
void WaitAMoment() {
    KMiscTools::sleepMilliseconds(1);
    KPad::update();
}
} // namespace

void DoThePadPause(uint32_t pluggedBefore) {
    // The first pad steers the left well and the second the right one: the well whose
    // pad left says so under its pause sign.
    const uint32_t pulled = pluggedBefore & ~PluggedPads();
    player[0].DisplayPause(40);
    player[1].DisplayPause(400);
    for (int32_t well = 0; well < 2; ++well)
        if (pulled & (1u << well)) DisplayTextCentred("PAD PULLED OUT", kWellCentreX[well], kPadWordsY, TEXT_SMALL);
    KWindow::flipBackBuffer(true);
    while (PadCount(PluggedPads()) < PadCount(pluggedBefore) && !AnyKeyHeld() && !PauseHeld() && !KWindow::isQuit()) {
        KWindow::processEvents();
        KMiscTools::sleepMilliseconds(2);
    }
    // Escape leaves the match; any other key or button that ended it does not go on
    // to steer or pause.
    if (ReadLeaveKeys()) return;
    while (AnyKeyHeld() || PauseHeld()) WaitAMoment();
}

bool AnyPadHolds(EPadButton button) {
    for (int slot = 0; slot < kPadSlots; ++slot)
        if (KPad::isPressed(slot, button)) return true;
    return false;
}

bool PauseHeld() { return KInput::isPressed(K_VK_P) || AnyPadHolds(PAD_START); }

void WaitForPauseRelease() {
    KInput::waitForKeyRelease(K_VK_P);
    while (AnyPadHolds(PAD_START)) WaitAMoment();
}

uint32_t PluggedPads() {
    uint32_t plugged = 0;
    for (int slot = 0; slot < kPadSlots; ++slot)
        if (KPad::isConnected(slot)) plugged |= 1u << slot;
    return plugged;
}

bool AnyKeyHeld() {
    for (int key = 0; key < kKeyCount; ++key)
        if (KInput::isPressed(static_cast<EKeyboardLayout>(key))) return true;
    return false;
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
