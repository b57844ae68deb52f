#ifndef ZIMBREL_MATCH_GAME_H
#define ZIMBREL_MATCH_GAME_H

#include <cstdint>
#include <functional>
#include <string>

#include "kit/KPad.h"
#include "match/rules/core.h"

struct sReplay;

class KGraphic;
class KSound;

// One match, from the are-you-ready screen to the last round, over the two boards
// player[0] (left, always a human) and player[1] (right: the computer alone, or the
// second human), which share critterDistributor.

// Set when the player declines to go on; ends the frame loop.
extern bool gFinished;
// The scenery of this match, 0 to 5: panel realSkinNumber / 2 + 1, tile realSkinNumber + 1.
extern int32_t realSkinNumber;
extern KGraphic *surf_tileDefond;
extern KGraphic *surf_renderedBackground;
// The faces: [0] the left player's, [1] the right player's.
extern KGraphic *surf_player[2];

// Two of the main menu's sounds, which it loads and frees, played by the match: the
// glass opening and a new star.
extern KSound *snd_openGlass;
extern KSound *snd_etoile;

// The screens around any match's rules. The skin the settings choose (a random one
// for 6), the match pictures loaded and the are-you-ready picture shown; then, once
// the boards are set up, the match screen faded in with its music and the glass
// opened; at the end the pictures freed, black, and the title music again.
int32_t ChosenSkin();
void BeginMatchScreens(int32_t nbPlayers, int32_t skin);
void OpenMatchScreens();
void EndMatchScreens();
// Draws one frame of the match as the boards stand, without presenting it.
void DrawMatchFrame();
// A match's setup from the player's settings and controls: the difficulty and group
// sizes chosen on the pre-game screen, each human board's handling of controls.ini.
sMatchSetup PlayerMatchSetup(int32_t nbPlayers, int32_t gameType);
// The local time now as a replay keeps its date, "2026-12-21 14:05:09".
std::string LocalDate();

// Told the human's result alone against the computer: at the match's end, and when
// the player goes on after a lost set, before the scores are cleared. The front end
// keeps the best results with it; none by default.
extern void (*gTakeMatchResult)(int32_t gameType, int32_t level, int32_t score);

// Runs one match; nbPlayers 1 or 2, gameType the menu's game mode (0 blob,
// 1 animals-and-food, 2 water). Returns when the match is over, after saving its replay.
void DoTheGame(int32_t nbPlayers, int32_t gameType);
// For an end that leaves no way back into the game (the display lost): keeps what
// leaving the match in play would keep, its result alone against the computer and
// its replay. Nothing outside a match, or while a replay plays.
void KeepMatchInPlay();
// A match sets what KeepMatchInPlay keeps while it plays, and null at its end.
void SetMatchInPlay(std::function<void()> keep);
// Plays a replay's match as DoTheGame plays one, steered by the recorded input. False
// when it stopped because the replay no longer plays the recorded match; *problem
// then says so.
bool PlayReplay(const sReplay &replay, std::string *problem);
// While a replay plays, its recorded answer stands in for the player's at the continue
// prompt: true, with *goOn set, then; false when no replay plays.
bool ReplayAnswersTheContinuePrompt(bool *goOn);
// One frame of the rules, steered by the live keys and pads.
void Calculate();
// Draws and presents one frame, and closes the round when one is over.
void RenderGame();
// Escape or a pad's Back leaves the match, from its intro, a round's end and the
// pause as from play: once either has been seen (ReadLeaveKeys looks), the screens
// still to come are skipped, while the rule steps they hold still run, so that the
// match's replay ends as the match did. Cleared when a match starts.
extern bool gLeavingMatch;
bool ReadLeaveKeys();
// Holds everything still from a press of P (or a pad's Start) until the next one,
// or until Escape leaves the match.
void DoThePause();
// Holds everything still after a pad was pulled out (pluggedBefore: the slots
// plugged in until then, a bit each), until there are as many pads as before
// again, or a key or Start is pressed; Escape leaves the match.
void DoThePadPause(uint32_t pluggedBefore);
// A pad's button held on any pad; P or Start held; the slots plugged in now, a bit
// each; any key held.
bool AnyPadHolds(EPadButton button);
bool PauseHeld();
void WaitForPauseRelease();
uint32_t PluggedPads();
bool AnyKeyHeld();
// The end of a round (PlayRoundEnd) with its screens: the glass closing, the next face
// after a level up, the continue prompt after a won set, the glass opening.
void CloseGlass();
// Loads the two faces for the current level.
void LoadFaces(int32_t nbPlayers);
// Restarts the music at one of the two match tunes.
void PlayRandomTrack();

// The right player's face for a level: cpu1 to cpu5, round again from level 6.
int32_t ComputerFaceNumber(int32_t level);

#endif
