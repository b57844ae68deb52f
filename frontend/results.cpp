/*
 * Keeps the highest level and score for each game mode and difficulty in a small INI file, and
 * remembers in memory which of them have just been beaten. A finished match goes through
 * TakeMatchResult, which loads the table afresh, lets TakeResult merge the result, and writes the
 * file back only if something was beaten. No table is held between calls, so the file is the only
 * lasting record. The news gathers in gPending until TakeNewBests hands it over and clears it.
 */
#include "frontend/results.h"

#include <INIReader.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "kit/KUserFiles.h"

namespace {

constexpr const char *kFileName = "best.ini";
sNewBests gPending;
// Nine sections of four short lines: a file past this was not written by the game.
constexpr std::streamoff kLargestFile = 64 * 1024;
// The same ceiling applies on reading and on taking, so a level that TakeResult keeps is one
// ReadBest will accept again.
constexpr int32_t kHighestLevel = 999999;

const char *const kModeNames[kResultModes] = {"blobs", "food", "water"};
const char *const kDifficultyNames[kResultDifficulties] = {"easy", "medium", "hard"};

// Indexes the name tables unchecked, so callers must pass indices in range; mode 0 with difficulty
// 2 gives "blobs.hard".
std::string SectionName(int mode, int difficulty) {
    return std::string(kModeNames[mode]) + "." + kDifficultyNames[difficulty];
}

bool IsDate(const std::string &s) {
    // The length is tested first, which makes the fixed positions below valid; the digit test then
    // keeps std::stoi from throwing.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A whole decimal number from 1 to highest, or 0.
int32_t ReadCount(const std::string &text, int32_t highest) {
    int64_t n = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, n);
    // Text left over after the number refuses the whole value, so "12x" gives 0, as do an empty
    // string and a number past highest.
    if (error != std::errc() || at != end || n < 1 || n > highest) return 0;
    return static_cast<int32_t>(n);
}

sBest ReadBest(const INIReader &ini, const std::string &section, const std::string &name, int32_t highest) {
    sBest best;
    best.value = ReadCount(ini.Get(section, name, ""), highest);
    best.date = ini.Get(section, name + "_date", "");
    // A value and its date stand or fall together: if either is bad, both are dropped.
    if (!best.value || !IsDate(best.date)) return sBest{};
    return best;
}

void WriteBest(std::string &out, const char *name, const sBest &best) {
    out += std::string(name) + " = " + std::to_string(best.value) + "\n";
    out += std::string(name) + "_date = " + best.date + "\n";
}

bool Take(sBest &kept, int32_t value, const std::string &date) {
    // An equal value is refused, so a tie keeps the day already stored.
    if (value <= kept.value) return false;
    kept.value = value;
    kept.date = date;
    return true;
}

} // namespace

std::string FormatBestResults(const sBestResults &table) {
    std::string out = "# Zimbrel's best results alone against the computer, for each game mode and\n"
                      "# difficulty: the highest level reached and the highest score, with their days.\n";
    for (int m = 0; m < kResultModes; ++m)
        for (int d = 0; d < kResultDifficulties; ++d) {
            const sBestEntry &e = table.entries[m][d];
            // Empty entries write no section; on reading, the missing keys come back as empty
            // results.
            if (!e.level.value && !e.score.value) continue;
            out += "\n[" + SectionName(m, d) + "]\n";
            if (e.level.value) WriteBest(out, "level", e.level);
            if (e.score.value) WriteBest(out, "score", e.score);
        }
    return out;
}

bool ParseBestResults(const std::string &text, sBestResults *table) {
    *table = sBestResults{};
    // The reader stops at a zero byte, which no text file holds.
    if (text.find('\0') != std::string::npos) return false;
    const INIReader ini(text.data(), text.size());
    if (ini.ParseError() != 0) return false;
    for (int m = 0; m < kResultModes; ++m)
        for (int d = 0; d < kResultDifficulties; ++d) {
            const std::string section = SectionName(m, d);
            table->entries[m][d].level = ReadBest(ini, section, "level", kHighestLevel);
            table->entries[m][d].score = ReadBest(ini, section, "score", INT32_MAX);
        }
    return true;
}

int32_t TakeResult(sBestResults &table, int32_t gameMode, int32_t difficulty, int32_t level, int32_t score,
                   const std::string &date) {
    if (gameMode < 0 || gameMode >= kResultModes || difficulty < 0 || difficulty >= kResultDifficulties) return 0;
    // A match left on the first level without a point reached nothing to keep.
    if (level <= 1 && score <= 0) return NEWBEST_NONE;
    sBestEntry &e = table.entries[gameMode][difficulty];
    int32_t news = NEWBEST_NONE;
    // A level past the limit is passed over, but the score below still counts. On an empty entry,
    // level 3 with score 500 sets both flags and returns 3.
    if (level <= kHighestLevel && Take(e.level, level, date)) news |= NEWBEST_LEVEL;
    if (Take(e.score, score, date)) news |= NEWBEST_SCORE;
    return news;
}

std::string BestResultsPath() { return KUserFiles::inFolder(KUserFiles::dataFolder(), kFileName); }

sBestResults LoadBestResults(const std::string &path) {
    sBestResults table;
    std::ifstream file(path, std::ios::binary);
    if (!file) return table;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    bool read = false;
    // tellg gives -1 when it fails, so a negative size counts as unreadable too.
    if (size >= 0 && size <= kLargestFile) {
        file.seekg(0);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        read = !file.bad() && ParseBestResults(text, &table);
    }
    if (!read) {
        std::fprintf(stderr,
                     "zimbrel: %s cannot be read as best results; the table starts empty and the file "
                     "is written again whole\n",
                     path.c_str());
        table = sBestResults{};
        SaveBestResults(path, table);
    }
    return table;
}

bool SaveBestResults(const std::string &path, const sBestResults &table) {
    const std::string text = FormatBestResults(table);
    return KUserFiles::saveFileAtomically(path, text.data(), text.size());
}

void TakeMatchResult(int32_t gameMode, int32_t difficulty, int32_t level, int32_t score, const std::string &date) {
    const std::string path = BestResultsPath();
    sBestResults table = LoadBestResults(path);
    const int32_t news = TakeResult(table, gameMode, difficulty, level, score, date);
    if (!news) return;
    SaveBestResults(path, table);
    // One announcement covers one mode and difficulty, so news from another pairing is discarded
    // before this result is added.
    if (gPending.news && (gPending.gameMode != gameMode || gPending.difficulty != difficulty)) gPending = sNewBests{};
    gPending.news |= news;
    gPending.gameMode = gameMode;
    gPending.difficulty = difficulty;
    // A match may report more than once, and the highest figures win: level 5 then level 3 leaves
    // 5.
    gPending.level = std::max(gPending.level, level);
    gPending.score = std::max(gPending.score, score);
}

sNewBests TakeNewBests() {
    const sNewBests news = gPending;
    gPending = sNewBests{};
    return news;
}
