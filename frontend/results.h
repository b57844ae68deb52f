#ifndef ZIMBREL_FRONTEND_RESULTS_H
#define ZIMBREL_FRONTEND_RESULTS_H

#include <cstdint>
#include <string>

// The player's best results alone against the computer: for each game mode and
// difficulty, the highest level reached and the highest score, each with the
// day it was made. Kept in "best.ini" in the data folder, a small text file that
// is always written whole.

constexpr int kResultModes = 3;        // the front end's game modes: blobs, food, water
constexpr int kResultDifficulties = 3; // easy, medium, hard

struct sBest {
    int32_t value = 0; // 0: nothing yet
    std::string date;  // "YYYY-MM-DD"
};

struct sBestEntry {
    sBest level;
    sBest score;
};

struct sBestResults {
    sBestEntry entries[kResultModes][kResultDifficulties];
};

// The file's text, and reading it back. A text that cannot be read as a whole
// gives an empty table and false; a single value that is not a result (not a
// number in range, or its date not a date) leaves that one result empty.
std::string FormatBestResults(const sBestResults &table);
bool ParseBestResults(const std::string &text, sBestResults *table);

// What a match's end did to the table.
enum ENUM_NEWBEST { NEWBEST_NONE = 0, NEWBEST_LEVEL = 1, NEWBEST_SCORE = 2 };
// Takes a match's result into the table: the level and the score each replace
// the kept one when higher. Returns which of them did (NEWBEST_ flags); a game
// mode or difficulty out of range changes nothing, and so does a match that
// ended on the first level without a point.
int32_t TakeResult(sBestResults &table, int32_t gameMode, int32_t difficulty, int32_t level, int32_t score,
                   const std::string &date);

// "best.ini" in the data folder.
std::string BestResultsPath();
// The table in the file at path; a missing file gives an empty table, and so does
// a broken or oversized one, which is said on the standard error and written
// again whole, empty.
sBestResults LoadBestResults(const std::string &path);
bool SaveBestResults(const std::string &path, const sBestResults &table);

// The match's side: a result of the human alone against the computer, taken
// into the file at once (the match calls it at its end, and before the scores
// are cleared when the player goes on after a lost set). What it beat is kept
// for the front end to announce. `date` is "YYYY-MM-DD".
void TakeMatchResult(int32_t gameMode, int32_t difficulty, int32_t level, int32_t score, const std::string &date);
struct sNewBests {
    int32_t news = NEWBEST_NONE; // NEWBEST_ flags of everything this match beat
    int32_t gameMode = 0, difficulty = 0;
    int32_t level = 0, score = 0; // the best level and score the match reached
};
// What the matches since the last call beat, forgotten once read.
sNewBests TakeNewBests();

#endif
