/*
 * Names replay files after the date of their match and orders them by those names alone. Saving
 * picks a name not yet taken, writes the file, then lists the folder again and deletes from the
 * front of that list. The list for display walks the same order backwards, newest first, and loads
 * each file to fill its entry.
 */
#include "match/replay_store.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kit/KUserFiles.h"
#include "match/replay.h"

namespace {

constexpr const char kPrefix[] = "replay-";
constexpr const char kSuffix[] = ".replay";
constexpr size_t kPrefixSize = sizeof kPrefix - 1;
constexpr size_t kSuffixSize = sizeof kSuffix - 1;

bool IsReplayName(const std::string &name) {
    // The size test comes first so that the subtraction below cannot wrap, and it demands at least
    // one character between prefix and suffix.
    return name.size() > kPrefixSize + kSuffixSize && name.compare(0, kPrefixSize, kPrefix) == 0 &&
           name.compare(name.size() - kSuffixSize, kSuffixSize, kSuffix) == 0;
}

// "2026-12-21 14:05:09" -> "20261221-140509"; anything else in the date is dropped.
std::string Stamp(const std::string &date) {
    std::string stamp;
    for (char c : date) {
        if (c >= '0' && c <= '9') stamp += c;
        if (stamp.size() == 8 && c == ' ') stamp += '-';
    }
    return stamp.empty() ? "0" : stamp;
}

// lstat does not follow links, so a dangling link also counts as a taken name.
bool Exists(const std::string &path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

} // namespace

std::vector<std::string> SavedReplayPaths() {
    std::vector<std::string> names;
    const std::string folder = KUserFiles::dataFolder();
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir))
            if (IsReplayName(entry->d_name)) names.push_back(entry->d_name);
        closedir(dir);
    }
    // The names hold the date and time, so their order is the order of the matches;
    // two in one second are told apart by a count after the time.
    const auto key = [](const std::string &name) {
        const std::string stem = name.substr(kPrefixSize, name.size() - kPrefixSize - kSuffixSize);
        // The search starts past the dash between date and time, at index 8: "20261221-140509-10"
        // gives ("20261221-140509", 10), and a name without a count gives 1. Compared as numbers,
        // 10 comes after 2, which plain text order would reverse.
        const size_t dash = stem.find('-', 9);
        const int count = dash == std::string::npos ? 1 : std::atoi(stem.c_str() + dash + 1);
        return std::make_pair(stem.substr(0, dash), count);
    };
    std::sort(names.begin(), names.end(),
              [&key](const std::string &a, const std::string &b) { return key(a) < key(b); });
    std::vector<std::string> paths;
    for (const std::string &name : names) paths.push_back(KUserFiles::inFolder(folder, name.c_str()));
    return paths;
}

std::string SaveReplay(const sReplay &replay) {
    const std::string folder = KUserFiles::dataFolder();
    const std::string stem = std::string(kPrefix) + Stamp(replay.date);
    std::string path = KUserFiles::inFolder(folder, (stem + kSuffix).c_str());
    for (int n = 2; Exists(path) && n < 1000; ++n)
        path = KUserFiles::inFolder(folder, (stem + "-" + std::to_string(n) + kSuffix).c_str());
    const std::string text = WriteReplay(replay);
    // A failed write returns before the clean-up, so it costs no older replay.
    if (!KUserFiles::saveFileAtomically(path, text.data(), text.size())) return std::string();
    std::vector<std::string> saved = SavedReplayPaths();
    // Adding on the left keeps the unsigned arithmetic from wrapping when few are saved; with 52
    // files, indexes 0 and 1 go.
    for (size_t i = 0; i + REPLAYS_KEPT < saved.size(); ++i) unlink(saved[i].c_str());
    return path;
}

std::vector<sReplayEntry> ListReplays() {
    std::vector<sReplayEntry> entries;
    const std::vector<std::string> paths = SavedReplayPaths();
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        sReplay replay;
        std::string problem;
        // A file that fails to load is left out here but stays on disk and still counts towards
        // REPLAYS_KEPT.
        if (!LoadReplayFile(*it, &replay, &problem)) continue;
        sReplayEntry entry;
        entry.path = *it;
        entry.date = replay.date;
        entry.gameType = replay.gameType;
        entry.nbPlayers = replay.nbPlayers;
        entry.level = replay.level;
        entry.frames = replay.frames;
        for (int side = 0; side < 2; ++side) {
            entry.roundsWon[side] = replay.roundsWon[side];
            entry.score[side] = replay.score[side];
        }
        entries.push_back(entry);
    }
    return entries;
}
