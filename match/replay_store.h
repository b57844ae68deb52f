#ifndef ZIMBREL_MATCH_REPLAY_STORE_H
#define ZIMBREL_MATCH_REPLAY_STORE_H

#include <string>

#include "match/rules/replay_file.h"

// Replays kept in the player's data folder, named "replay-<date>-<time>.replay".
constexpr int REPLAYS_KEPT = 50;

// A match shorter than this, counted in frames of play from the first "go", is not
// kept: a match left at once would only clutter the list.
constexpr int64_t REPLAY_SHORTEST_FRAMES = 10 * REPLAY_CHECK_EVERY;
inline bool WorthKeeping(const sReplay &replay) { return replay.frames >= REPLAY_SHORTEST_FRAMES; }

// Saves a finished match's replay beside the others, then removes the oldest beyond
// the last REPLAYS_KEPT, by the date each recorded, then the file's time; never the
// one just saved. Files that are no replay of this game neither count nor go. The
// path written, or empty when it could not be saved.
std::string SaveReplay(const sReplay &replay);
// Every saved replay's path, oldest name first.
std::vector<std::string> SavedReplayPaths();

#endif
