#ifndef ZIMBREL_MATCH_REPLAY_FILE_H
#define ZIMBREL_MATCH_REPLAY_FILE_H

// A replay: what a match needs to be played again exactly, as a small INI text file.
// The rules are deterministic, so a match is its settings, the seeds it drew and the
// input of each board, frame by frame; a checksum of both wells every second of play
// tells a replay that no longer plays the same match.
//
//   [replay]   format, game (the version that recorded it), rules (RULES_VERSION; none
//              is version 1), date
//   [match]    players, mode (blob, animals, water), difficulty, group_water,
//              group_blob, repeat_delay (frames: the left board's and the right
//              board's, or one for both), skin; input_delay
//              (frames, online matches that had one); a key of [match] or
//              [handling] this game does not know is refused
//   [seeds]    values: every seed the match drew, in order (two at each round start)
//   [input]    left, right: runs of equal frames, "frames:mask" (ENUM_INPUT bits)
//   [checks]   every (frames between two checks), values, final (after the last frame)
//   [handling] the rest of each board's handling, left then right: wall_kick and
//              quick_step (0 or 1), step_frames (1 to 6); a replay of an earlier
//              game has none, and played the defaults
//   [result]   frames, rounds (won by left and right), score (left, right), level

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/rules/handling.h"
#include "match/rules/version.h"

constexpr int32_t REPLAY_FORMAT = 1;
// Frames of play between two checksums: a second at the game's 14 ms a frame.
constexpr int32_t REPLAY_CHECK_EVERY = 71;
// Longer files are not read: ten hours of a mashed keyboard stay far below.
constexpr size_t REPLAY_MAX_BYTES = 16u << 20;
// Frames of play at most: ten hours.
constexpr int64_t REPLAY_MAX_FRAMES = int64_t(71) * 3600 * 10;
// The bytes read at each end of a file for its summary: the settings lie at its
// head, the result at its end, each in a few hundred bytes.
constexpr size_t REPLAY_END_BYTES = 4096;
// An input delay of more than a tenth of a second is no online match.
constexpr int32_t REPLAY_MAX_INPUT_DELAY = 7;

struct sReplayRun {
    uint32_t frames;
    uint8_t mask;
    bool operator==(const sReplayRun &o) const { return frames == o.frames && mask == o.mask; }
};

struct sReplay {
    int32_t format = REPLAY_FORMAT;
    std::string game; // the game's version that recorded it
    int32_t rules = RULES_VERSION;
    std::string date; // local time the match started, "2026-12-21 14:05:09"
    int32_t nbPlayers = 1;
    int32_t gameType = 0; // the menu's numbering: 0 blob, 1 animals-and-food, 2 water
    int32_t difficulty = 0;
    int32_t groupWater = 4;
    int32_t groupBlob = 4;
    int32_t skin = 0;       // the scenery shown, 0 to 5
    sHandling handling[2];  // each board's, as it played
    int32_t inputDelay = 0; // an online match's frames between a key and the frame it steers
    std::vector<uint32_t> seeds;
    std::vector<sReplayRun> input[2];
    std::vector<uint32_t> checks; // after frames REPLAY_CHECK_EVERY, 2 x that, ...
    uint32_t finalCheck = 0;      // after the last frame
    int64_t frames = 0;           // frames of play
    int32_t roundsWon[2] = {};
    int32_t score[2] = {};
    int32_t level = 1;
};

// The version of this game, which it writes into its replays and asks of them.
const char *ReplayGameVersion();

// Appends a frame to a board's runs.
void AddReplayFrame(std::vector<sReplayRun> &runs, uint8_t mask);

std::string WriteReplay(const sReplay &replay);
// False, with a message for the player in *error, for anything this game cannot play:
// not a replay, another format or rules version, a choice it does not know, values out
// of range, runs or checks that do not add up to the frames, no frame of play, a name
// given twice. Any game version with these rules plays.
bool ReadReplay(const char *data, size_t size, sReplay *replay, std::string *error);
bool LoadReplayFile(const std::string &path, sReplay *replay, std::string *error);
// What a list of replays shows, from the file's two ends alone (its first and last
// REPLAY_END_BYTES, or the whole file in head when it is no longer): the version,
// date and match settings, and the result; no seeds, input or checks. The same
// refusals as ReadReplay for what it reads.
bool ReadReplaySummary(std::string_view head, std::string_view tail, sReplay *replay, std::string *error);
bool LoadReplaySummary(const std::string &path, sReplay *replay, std::string *error);

#endif
