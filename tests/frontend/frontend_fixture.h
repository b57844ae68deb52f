#ifndef ZIMBREL_TESTS_FRONTEND_FRONTEND_FIXTURE_H
#define ZIMBREL_TESTS_FRONTEND_FRONTEND_FIXTURE_H

// The front-end screens on the recording kit of the match tests: nothing is
// drawn, every blit and sound call is recorded, the mouse is scripted.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/pregame.h"
#include "frontend/settings.h"
#include "kit/KSound.h"
#include "tests/match/fake_kit.h"

// Each match the menu started: the players and mode it was given, and whether
// the menu's pictures were freed and its sounds kept while it ran.
struct sMatchCall {
    int32_t nbPlayers;
    int32_t gameType;
    bool menuPicturesFreed;
    bool menuSoundsKept;
};
extern std::vector<sMatchCall> matchCalls;
// Run inside each match and each replay, e.g. to close the window.
extern std::function<void()> duringMatch;

// The replays the replays screen finds, newest first; each one it played (the
// file, and whether the menu's pictures were freed meanwhile); and, when not
// empty, why playing one fails.
struct sReplayEntry;
struct sReplayCall {
    std::string path;
    bool menuPicturesFreed;
};
extern std::vector<sReplayEntry> savedReplays;
extern std::vector<sReplayCall> replayCalls;
extern std::string replayProblem;
// How many times the list was read.
extern int replayListings;

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The pointer at (x, y) with the left button down or up.
    static void Mouse(int x, int y, bool down);
    // The left button let go and seen up by every selector, so no release is
    // pending from an earlier test.
    static void SettleButtons();
    // How many times a sound was started.
    static int Plays(const KSound *sound);
    // The blits of the current frame whose source corner is (x1, y1).
    static std::vector<fake::sBlit> Drawn(float x1, float y1);
};

#endif
