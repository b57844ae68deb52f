// What the game's shell and match provide to the menu, here for the tests.
#include "match/game.h"
#include "match/online/onlinematch.h"
#include "match/replay.h"
#include "shell/StaticObjects.h"
#include "tests/frontend/frontend_fixture.h"

KSound *snd_theMusic = new KSound;

std::vector<sMatchCall> matchCalls;
std::function<void()> duringMatch;

int32_t ChosenSkin() { return 0; }

bool DoTheOnlineGame(CNetLink &, const sNetStart &, int) { return false; }
void DoTheWatchGame(CNetLink &, const sNetPacket &) {}

void (*gTakeMatchResult)(int32_t, int32_t, int32_t) = nullptr;
// A fixed date and time, so whatever is built from it comes out the same in every run.
std::string LocalDate() { return "2026-12-21 14:05:09"; }

void DoTheGame(int32_t nbPlayers, int32_t gameType) {
    // Recorded before duringMatch runs, so the flags show the menu's state at entry: both surfaces
    // must be null and both sounds non-null.
    matchCalls.push_back({nbPlayers, gameType, !surf_menu && !surf_elements, snd_openGlass && snd_etoile});
    if (duringMatch) duringMatch();
}

std::vector<sReplayEntry> savedReplays;
std::vector<sReplayCall> replayCalls;
std::string replayProblem;

int replayListings = 0;

// Only counts: savedReplays keeps what the test put there.
void StartListingReplays() { ++replayListings; }

bool ListMoreReplays(int32_t) { return true; }

std::vector<sReplayEntry> ListedReplays() { return savedReplays; }

bool DoTheReplay(const char *path, std::string *why) {
    replayCalls.push_back({path, !surf_menu && !surf_elements});
    if (duringMatch) duringMatch();
    // A replay set to fail has still been recorded and has run duringMatch; why is written only on
    // failure, and may be null.
    if (replayProblem.empty()) return true;
    if (why) *why = replayProblem;
    return false;
}
