/*
 * Keeps the highest level and score for each mode and difficulty in a small text file, and
 * remembers which of them recent matches have beaten. TakeMatchResult loads the table, lets
 * TakeResult compare the match with it, saves only when something was beaten, and adds the news to
 * gPending, which TakeNewBests hands over and clears. The table is not cached between matches, so
 * each one starts again from the file. Parsing drops what it cannot accept and marks the table
 * damaged, and that flag makes the next save set the old file aside before writing.
 */
#include "frontend/results.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "kit/KDataFile.h"
#include "kit/KIniText.h"
#include "kit/KUserFiles.h"

namespace {

constexpr const char *kFileName = "best.ini";
// Gathers news over several results until TakeNewBests empties it; it holds one mode and
// difficulty at a time.
sNewBests gPending;
bool gLastLeftNothing = false;
// Nine sections of four short lines: a file past this was not written by the game.
constexpr size_t kLargestFile = 64 * 1024;
// A hand edit gone wrong leaves a few bad lines; a text of more is not best results.
constexpr size_t kMostBadLines = 8;
constexpr int32_t kHighestLevel = 999999;
constexpr int32_t kSmallestGroup = 2, kLargestGroup = 5;

// Indexed by game mode and joined to a difficulty name, so mode 1 at difficulty 2 is the section
// "food.hard". These words belong to the file's format: after a renaming the old sections would no
// longer be looked up, and the next save, which writes the file whole, would leave them out.
const char *const kModeNames[kResultModes] = {"blobs", "food", "water"};
const char *const kDifficultyNames[kResultDifficulties] = {"easy", "medium", "hard", "expert"};

std::string SectionName(int mode, int difficulty) {
    return std::string(kModeNames[mode]) + "." + kDifficultyNames[difficulty];
}

bool IsDate(const std::string &s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // The length, dashes and digits are checked by now, so each stoi gets exactly two digits and
    // cannot throw.
    const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A whole decimal number from 1 to highest, or 0.
int32_t ReadCount(const std::string &text, int32_t highest) {
    // Reading into 64 bits lets a number too large for int32_t still be compared with highest.
    // With a highest of 999999, "1000000" gives 0; so do "12x", which stops short of the end, and
    // an empty text.
    int64_t n = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, n);
    if (error != std::errc() || at != end || n < 1 || n > highest) return 0;
    return static_cast<int32_t>(n);
}

// A result and its day; a value given that is not one is said, and leaves it empty.
sBest ReadBest(const KIniText &ini, const std::string &section, const std::string &name, int32_t highest, bool *refused,
               const std::function<void(const std::string &)> &report) {
    // With neither key there is simply no result yet, which is not worth a report. Once either is
    // present, both must be good.
    if (!ini.has(section, name) && !ini.has(section, name + "_date")) return sBest{};
    sBest best;
    best.value = ReadCount(ini.get(section, name), highest);
    best.date = ini.get(section, name + "_date");
    // A group size that is not one is only forgotten: the result stands.
    const int32_t group = ReadCount(ini.get(section, name + "_group"), kLargestGroup);
    // A stored "1" gets through ReadCount, whose lowest number is 1, and becomes 0 (not known)
    // here.
    best.group = group >= kSmallestGroup ? group : 0;
    if (best.value && IsDate(best.date)) return best;
    report("[" + section + "] " + name + " = " + ini.get(section, name) + ", " + name + "_date = " + best.date +
           ": not a result and its day; it is left empty");
    *refused = true;
    return sBest{};
}

void WriteBest(std::string &out, const char *name, const sBest &best) {
    out += std::string(name) + " = " + std::to_string(best.value) + "\n";
    out += std::string(name) + "_date = " + best.date + "\n";
    // Group 0 is left out, and a missing key reads back as 0, so the round trip keeps it.
    if (best.group) out += std::string(name) + "_group = " + std::to_string(best.group) + "\n";
}

bool Take(sBest &kept, int32_t value, const std::string &date, int32_t group) {
    // A tie changes nothing, so the earlier date stays. An empty result has value 0, which any
    // positive value beats.
    if (value <= kept.value) return false;
    kept = {value, date, group};
    return true;
}

} // namespace

std::string FormatBestResults(const sBestResults &table) {
    std::string out = "# Zimbrel's best results alone against the computer, for each game mode and\n"
                      "# difficulty: the highest level reached and the highest score, with their days\n"
                      "# and, where the game has one, the smallest group that vanished then.\n";
    for (int m = 0; m < kResultModes; ++m)
        for (int d = 0; d < kResultDifficulties; ++d) {
            const sBestEntry &e = table.entries[m][d];
            // A section is written only if it holds a result; a missing one reads back as empty
            // without a report.
            if (!e.level.value && !e.score.value) continue;
            out += "\n[" + SectionName(m, d) + "]\n";
            if (e.level.value) WriteBest(out, "level", e.level);
            if (e.score.value) WriteBest(out, "score", e.score);
        }
    return out;
}

bool ParseBestResults(const std::string &text, sBestResults *table,
                      const std::function<void(const std::string &)> &report) {
    *table = sBestResults{};
    const KIniText ini(text, kMostBadLines);
    // Too many bad lines give up the whole text: the table is still empty here, and the flag makes
    // a later save keep the file.
    if (ini.unreadable()) {
        table->damaged = true;
        return false;
    }
    for (const KIniText::sBadLine &bad : ini.badLines()) {
        std::string where = bad.section.empty() ? "" : "; the results of " + bad.section + " are left empty";
        report("line " + std::to_string(bad.line) +
               (bad.name.empty() ? " cannot be read" : " gives " + bad.name + " again") + where);
        table->damaged = true;
    }
    for (int m = 0; m < kResultModes; ++m)
        for (int d = 0; d < kResultDifficulties; ++d) {
            const std::string section = SectionName(m, d);
            const bool spoilt = std::any_of(ini.badLines().begin(), ini.badLines().end(),
                                            [&section](const KIniText::sBadLine &b) { return b.section == section; });
            // The loop over the bad lines has already reported this section and set damaged, so
            // its entry just stays empty.
            if (spoilt) continue;
            bool refused = false;
            table->entries[m][d].level = ReadBest(ini, section, "level", kHighestLevel, &refused, report);
            table->entries[m][d].score = ReadBest(ini, section, "score", INT32_MAX, &refused, report);
            // ReadBest only ever sets refused, so one flag serves both calls, and a refused level
            // does not stop the score from being read.
            table->damaged |= refused;
        }
    return true;
}

int32_t TakeResult(sBestResults &table, int32_t gameMode, int32_t difficulty, int32_t level, int32_t score,
                   const std::string &date, int32_t group) {
    // This must come before the table is indexed.
    if (gameMode < 0 || gameMode >= kResultModes || difficulty < 0 || difficulty >= kResultDifficulties) return 0;
    // A match left on the first level without a point reached nothing to keep.
    if (LeavesNoResult(level, score)) return NEWBEST_NONE;
    sBestEntry &e = table.entries[gameMode][difficulty];
    int32_t news = NEWBEST_NONE;
    // A level above the limit is not kept, because ReadCount would refuse it at the next load and
    // mark the file damaged. The score needs no such test, its limit being INT32_MAX.
    if (level <= kHighestLevel && Take(e.level, level, date, group)) news |= NEWBEST_LEVEL;
    if (Take(e.score, score, date, group)) news |= NEWBEST_SCORE;
    return news;
}

std::string BestResultsPath() { return KUserFiles::inFolder(KUserFiles::dataFolder(), kFileName); }

sBestResults LoadBestResults(const std::string &path) {
    sBestResults table;
    const auto say = [&path](const std::string &problem) {
        std::fprintf(stderr, "zimbrel: %s: %s\n", path.c_str(), problem.c_str());
    };
    // Only a regular file is read: a FIFO in its place would hold the game up, a device swamp it.
    std::vector<unsigned char> bytes;
    switch (KDataFile::readWhole(path.c_str(), kLargestFile, bytes)) {
    case KDataFile::READ_DONE:
        if (!ParseBestResults(std::string(bytes.begin(), bytes.end()), &table, say))
            say("cannot be read as best results; the table starts empty");
        break;
    // No file is the normal state before the first result, so nothing is said and damaged stays
    // false: the next save has nothing to set aside.
    case KDataFile::READ_CANNOT_OPEN: break;
    case KDataFile::READ_TOO_LARGE:
        say("too large to be best results; the table starts empty");
        table.damaged = true;
        break;
    case KDataFile::READ_FAILED:
        say("cannot be read; the table starts empty");
        table.damaged = true;
        break;
    }
    return table;
}

bool SaveBestResults(const std::string &path, const sBestResults &table) {
    // The old file must be set aside before the new one takes its name. If that fails, nothing is
    // written and the old file stays where it is.
    if (table.damaged && !KUserFiles::keepUnreadFile(path)) return false;
    const std::string text = FormatBestResults(table);
    return KUserFiles::saveFileAtomically(path, text.data(), text.size());
}

void TakeMatchResult(int32_t gameMode, int32_t difficulty, int32_t level, int32_t score, const std::string &date,
                     int32_t group) {
    // Set before the early return below, so it describes this match even when nothing was beaten.
    gLastLeftNothing = LeavesNoResult(level, score);
    const std::string path = BestResultsPath();
    sBestResults table = LoadBestResults(path);
    const int32_t news = TakeResult(table, gameMode, difficulty, level, score, date, group);
    if (!news) return;
    SaveBestResults(path, table);
    // The news carries a single mode and difficulty, so news from another pair is dropped rather
    // than mixed in.
    if (gPending.news && (gPending.gameMode != gameMode || gPending.difficulty != difficulty)) gPending = sNewBests{};
    gPending.news |= news;
    gPending.gameMode = gameMode;
    gPending.difficulty = difficulty;
    // A match can report more than once. With 4 and 800 in the table, level 5 and score 900 set
    // both flags; a later level 3 and score 1200 beats only the score, and the news then reads
    // level 5, score 1200, both flags.
    gPending.level = std::max(gPending.level, level);
    gPending.score = std::max(gPending.score, score);
}

bool LastMatchLeftNoResult() { return gLastLeftNothing; }

// A second call with no new best in between returns NEWBEST_NONE.
sNewBests TakeNewBests() {
    const sNewBests news = gPending;
    gPending = sNewBests{};
    return news;
}
