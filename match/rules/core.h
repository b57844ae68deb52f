#ifndef ZIMBREL_MATCH_CORE_H
#define ZIMBREL_MATCH_CORE_H

// The rules of a match (match/rules/match.h), headless: the set-up of both boards, the order of one frame's rule steps,
// the end-of-round test, the award, the end of a set and the next round's reset. The game's loop, the match simulator
// and replays all play a match through these, so they play the same game.
//
// Each takes the match it plays, the game's own (gMatch) unless another is given.
// One frame of play is MatchFrame, then (after the frame is drawn, if it is) RoundIsOver.
// Drawing only reads the boards. Between rounds the glass closes (GlassClosingFrame
// each frame), then StartNextRound, then the glass opens (GlassOpeningFrame each frame).

#include <cstdint>
#include <functional>

#include "match/rules/glass.h"
#include "match/rules/input.h"
#include "match/rules/match.h"
#include "match/rules/setup.h"

// The game's match's number of humans (1 or 2), level and rounds won (gMatch's).
extern int32_t &gnbPlayers;
extern int32_t &gCurrentLevel;
extern int32_t (&gRoundsWon)[2];

// What a board of the match plays (and its replay records): its player's handling within
// the rules' bounds, or the defaults for the computer.
sHandling BoardHandling(const sMatchSetup &setup, int32_t side);

// The front end numbers its game modes blob 0, animals-and-food 1, water 2; the boards
// number them animals-and-food 0, water 1, blob 2. An unknown number plays blob.
int8_t BoardGameMode(int32_t gameType);
int32_t MenuGameMode(int8_t boardMode);

// Where each board's seed comes from when it is reset for a round: the game reads its
// clock, the simulator a virtual clock, a replay the seeds it recorded. Without a
// source the seed is 1.
void SetRoundSeedSource(std::function<uint32_t()> source, sMatch &match = gMatch);

// The match start: the queue emptied, both boards reset and seeded, the game mode, the
// setup's rules and level, the key sets, victories and scores cleared, who steers
// which board, the computer's speed.
void StartMatchBoards(const sMatchSetup &setup, sMatch &match = gMatch);

// Frames of the glass opening before each round and closing after it (the drop's
// physics, match/rules/glass.h). The closing takes one step more than it shows: the
// step on which the glass comes to rest.
constexpr int32_t GLASS_OPENING_FRAMES = 210;
constexpr int32_t GLASS_CLOSING_STEPS = GlassDropSteps();
constexpr int32_t GLASS_CLOSING_FRAMES = GLASS_CLOSING_STEPS - 1;
// Each board's next pair, made (when new) for the preview that drawing shows; drawing
// itself never makes one.
void MakePreviewPairs(sMatch &match = gMatch);
// While the glass opens only the water moves (and the preview's pairs are made).
void GlassOpeningFrame(sMatch &match = gMatch);
// While it closes, the winner's star fills and the water moves.
void GlassClosingFrame(sMatch &match = gMatch);

// The computer's speed, difficulty + level (HARD's for the planning difficulty), on both
// boards, and whether each plans.
void SetComputerSpeeds(sMatch &match = gMatch);
// One frame of play: the computer's speed, each board's steering from its input mask
// (left board first), each board's cycle against the other, then the next pair of each
// board made for its preview and, in water mode, a stack floating out of the screen lost.
// The frame's sounds and events are the match's after it.
void MatchFrame(const uint8_t input[2], sMatch &match = gMatch);
// The end-of-round test, once a frame after MatchFrame: it takes one more drain step
// on the left board, then is true once a board has lost and both wells are empty.
bool RoundIsOver(sMatch &match = gMatch);

// The round's bookkeeping: the winner takes a victory and the loser's points of the
// round; when both have lost the right board wins.
void AwardRound(sMatch &match = gMatch);
enum ENUM_SETEND { SET_GOES_ON = 0, SET_LEVEL_UP, SET_WON };
// After the award: alone against the computer, two won rounds raise the level;
// otherwise two won rounds by either board end the set (the game asks to continue).
ENUM_SETEND SetEnd(sMatch &match = gMatch);
// Both boards' round victories back to 0.
void ClearVictories(sMatch &match = gMatch);
// A one-player set won: victories cleared, the level one up, the computer's score cleared.
void LevelUpBoards(sMatch &match = gMatch);
// Going on after a set: scores and victories cleared; the level stays.
void ContinueBoards(sMatch &match = gMatch);
// The next round: the queue emptied, both boards seeded and reset, no water.
void StartNextRound(sMatch &match = gMatch);

// A round's end, the one the game, the simulator, replays and online play all go
// through: the award, the glass closing, the end of the set (alone against the
// computer two won rounds raise the level; otherwise a won set asks the continue
// prompt, whose no ends the match on the closed glass), the next round and the glass
// opening. What shows meanwhile is the caller's, through these hooks.
struct sRoundEndRules {
    // Shows the glass closing, calling GlassClosingFrame once a step; without it the
    // GLASS_CLOSING_STEPS steps run at once.
    std::function<void()> closeGlass;
    // Shows the glass opening, calling GlassOpeningFrame once a frame; without it the
    // GLASS_OPENING_FRAMES frames run at once.
    std::function<void()> openGlass;
    // After each frame of the glass shown, when the rules run it (a virtual clock moves on).
    std::function<void()> onGlassFrame;
    // After a set won alone raised the level.
    std::function<void()> onLevelUp;
    // Asked when a set is won (the continue prompt's answer); false ends the match,
    // and nothing more is reset.
    std::function<bool()> goOnAfterSet;
    // The simulator holds the level: a won set only clears the victories.
    bool holdLevel = false;
};
// False when the match is over.
bool PlayRoundEnd(const sRoundEndRules &rules, sMatch &match = gMatch);

#endif
