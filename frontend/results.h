#ifndef ZIMBREL_FRONTEND_RESULTS_H
#define ZIMBREL_FRONTEND_RESULTS_H

#include <cstdint>
#include <functional>
#include <string>

// The player's best results alone against the computer: for each game mode and
// difficulty, the highest level reached and the highest score, each with the
// day it was made. Kept in "best.ini" in the data folder, a small text file that
// is always written whole.

constexpr int kResultModes = 3;        // the front end's game modes: blobs, food, water
constexpr int kResultDifficulties = 4; // easy, medium, hard, expert

struct sBest {
    int32_t value = 0; // 0: nothing yet
    std::string date;  // "YYYY-MM-DD"
    int32_t group = 0; // the smallest group that vanished then, 2 to 5; 0 not known (or animals and food)
};

struct sBestEntry {
    sBest level;
    sBest score;
};

struct sBestResults {
    sBestEntry entries[kResultModes][kResultDifficulties];
    // Read from a file that held what could not be read: the file is kept as
    // best.ini.bad when it is next written.
    bool damaged = false;
};

// The file's text, and reading it back. A line that cannot be read (or that
// gives a name again) leaves the results of its section empty, a game mode at
// a difficulty, and the others are kept; a single value that is not a result
// (not a number in range, or its date not a date) leaves that one result
// empty. Each is said on `report`, one line each. A text of more bad lines
// than a hand edit leaves gives an empty table and false.
std::string FormatBestResults(const sBestResults &table);
bool ParseBestResults(const std::string &text, sBestResults *table,
                      const std::function<void(const std::string &)> &report);

// What a match's end did to the table.
enum ENUM_NEWBEST { NEWBEST_NONE = 0, NEWBEST_LEVEL = 1, NEWBEST_SCORE = 2 };
// Takes a match's result into the table: the level and the score each replace
// the kept one when higher, with the match's group size (0: none). Returns which
// of them did (NEWBEST_ flags); a game mode or difficulty out of range changes
// nothing, and so does a match that ended on the first level without a point.
int32_t TakeResult(sBestResults &table, int32_t gameMode, int32_t difficulty, int32_t level, int32_t score,
                   const std::string &date, int32_t group = 0);
// A match that ended on the first level without a point: it leaves no result.
inline bool LeavesNoResult(int32_t level, int32_t score) { return level <= 1 && score <= 0; }

// "best.ini" in the data folder.
std::string BestResultsPath();
// The table in the file at path, read as the other data files are: only a
// regular file, and none past a size the game's own never reaches. A missing
// file (or a FIFO, a device, a folder in its place) gives an empty table; what
// cannot be read is said on the standard error. Reading never writes.
sBestResults LoadBestResults(const std::string &path);
// The whole file; a damaged table's file is kept as best.ini.bad first.
bool SaveBestResults(const std::string &path, const sBestResults &table);

// The match's side: a result of the human alone against the computer, taken
// into the file at once (the match calls it at its end, and before the scores
// are cleared when the player goes on after a lost set). What it beat is kept
// for the front end to announce. `date` is "YYYY-MM-DD".
void TakeMatchResult(int32_t gameMode, int32_t difficulty, int32_t level, int32_t score, const std::string &date,
                     int32_t group);
struct sNewBests {
    int32_t news = NEWBEST_NONE; // NEWBEST_ flags of everything this match beat
    int32_t gameMode = 0, difficulty = 0;
    int32_t level = 0, score = 0; // the best level and score the match reached
};
// What the matches since the last call beat, forgotten once read.
sNewBests TakeNewBests();
// Whether the last match taken left no result, so that the table can say why.
bool LastMatchLeftNoResult();

#endif
