#ifndef ZIMBREL_MATCH_REPLAY_H
#define ZIMBREL_MATCH_REPLAY_H

// Replays of matches. Every match the game plays is recorded and saved in the player's
// data folder when the match is left; the last 50 are kept, older ones removed. This is
// what the replays screen needs: the list, and playing one.

#include <cstdint>
#include <string>
#include <vector>

struct sReplayEntry {
    std::string path;          // the file, to hand to DoTheReplay
    std::string date;          // local time the match started, "2026-12-21 14:05:09"
    int32_t gameType = 0;      // the menu's numbering: 0 blob, 1 animals-and-food, 2 water
    int32_t nbPlayers = 1;     // 1 (against the computer) or 2
    int32_t roundsWon[2] = {}; // left, right, over the whole match
    int32_t score[2] = {};     // left, right, at the end
    int32_t level = 1;         // the level reached (one player)
    int64_t frames = 0;        // frames of play; at 14 ms a frame, frames * 14 / 1000 seconds
};

// The saved replays this game can play, newest first by the date each recorded (then by
// the file's time). Files it cannot play are left out. Only each file's two ends are
// read (its settings and its result), once a run: what was read is kept, and a file is
// read again only once it has changed.
//
// A screen lists them a little each frame: StartListingReplays() lists the folder (the
// names alone), then ListMoreReplays(ms) reads the files not yet read for about that
// many milliseconds, newest name first, and says whether all are read; ListedReplays()
// gives those read so far. ListReplays() does all three at once.
void StartListingReplays();
bool ListMoreReplays(int32_t milliseconds);
std::vector<sReplayEntry> ListedReplays();
std::vector<sReplayEntry> ListReplays();

// Plays the replay at path inside the game, from the are-you-ready screen to the end of
// its match, as it was played: P pauses and resumes, F switches between four times
// faster and normal speed, Escape (or closing the window) leaves. Returns when it is over.
// False when the file cannot be played: the reason, for the player, is put in *why when
// why is given, else shown in a message box.
bool DoTheReplay(const char *path, std::string *why = nullptr);

#endif
