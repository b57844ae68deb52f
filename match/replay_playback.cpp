/*
 * Loads a replay, then plays it only if loading worked; whichever step fails supplies the reason
 * handed to the caller or shown on screen.
 */
#include "match/replay.h"

#include "kit/KMiscTools.h"
#include "match/game.h"
#include "match/rules/replay_file.h"

bool DoTheReplay(const char *path, std::string *why) {
    sReplay replay;
    std::string problem;
    const bool ok = LoadReplayFile(path, &replay, &problem) && PlayReplay(replay, &problem);
    if (ok) return true;
    if (why)
        *why = problem;
    else
        KMiscTools::messageBox("This replay cannot be played", problem.c_str());
    return false;
}
