/*
 * Saves replays, prunes old ones and lists the rest. What was read from each file stays in gKnown,
 * keyed by path, and is reused only while the file's time and size are unchanged, so saving and
 * listing share one set of summaries. Listing runs in order: StartListingReplays() sets gListed
 * and gToRead, ListMoreReplays() works gToRead down, and ListedReplays() can be called in between
 * for the part read so far.
 */
#include "match/replay_store.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "kit/KUserFiles.h"
#include "match/replay.h"

namespace {

constexpr const char kPrefix[] = "replay-";
constexpr const char kSuffix[] = ".replay";
constexpr size_t kPrefixSize = sizeof kPrefix - 1;
constexpr size_t kSuffixSize = sizeof kSuffix - 1;

// The strict size test leaves at least one character between prefix and suffix, so the two never
// overlap and the stem cut out later is not empty.
bool IsReplayName(const std::string &name) {
    return name.size() > kPrefixSize + kSuffixSize && name.compare(0, kPrefixSize, kPrefix) == 0 &&
           name.compare(name.size() - kSuffixSize, kSuffixSize, kSuffix) == 0;
}

// "2026-12-21 14:05:09" -> "20261221-140509"; anything else in the date is dropped.
std::string Stamp(const std::string &date) {
    std::string stamp;
    for (char c : date) {
        if (c >= '0' && c <= '9') stamp += c;
        // The dash goes in after exactly eight digits; it makes the stamp nine long, so a further
        // space adds none.
        if (stamp.size() == 8 && c == ' ') stamp += '-';
    }
    return stamp.empty() ? "0" : stamp;
}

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
        // Position 9 is past the dash between date and time. In 20261221-140509-10 the next dash
        // is at 15, so the count is 10 and sorts after 2, which plain text order would reverse.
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

namespace {

// What a file's two ends said, kept for the run with the file's time and size.
struct sKnown {
    int64_t timeNs = 0;
    off_t size = 0;
    bool playable = false;
    sReplay summary; // settings and result only
};
std::map<std::string, sKnown> gKnown;
// The paths of the last listing, and those of them not read yet, newest name last.
std::vector<std::string> gListed, gToRead;

bool Stat(const std::string &path, int64_t *timeNs, off_t *size) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    *timeNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    *size = info.st_size;
    return true;
}

// The file as it is now is known.
bool Known(const std::string &path) {
    const auto found = gKnown.find(path);
    int64_t timeNs = 0;
    off_t size = 0;
    return found != gKnown.end() && Stat(path, &timeNs, &size) && found->second.timeNs == timeNs &&
           found->second.size == size;
}

const sKnown &Read(const std::string &path) {
    sKnown known;
    // Taken before the reading: if the file changes meanwhile, the noted time or size no longer
    // matches and the next lookup reads it again.
    Stat(path, &known.timeNs, &known.size);
    std::string problem;
    known.playable = LoadReplaySummary(path, &known.summary, &problem);
    // Files that cannot be played are kept too, which spares reading them again. The reference
    // holds until the entry is erased, as a map does not move its elements.
    return gKnown[path] = std::move(known);
}

const sKnown &Summary(const std::string &path) { return Known(path) ? gKnown[path] : Read(path); }

// Older first: the recorded date, then the file's time, then the name's order.
bool Older(const std::string &a, const std::string &b) {
    // Brackets would add a blank entry for an unread path, so both paths must have been read
    // first.
    const sKnown &x = gKnown[a], &y = gKnown[b];
    if (x.summary.date != y.summary.date) return x.summary.date < y.summary.date;
    if (x.timeNs != y.timeNs) return x.timeNs < y.timeNs;
    return a < b;
}

} // namespace

std::string SaveReplay(const sReplay &replay) {
    const std::string folder = KUserFiles::dataFolder();
    if (folder.empty()) return std::string();
    const std::string stem = std::string(kPrefix) + Stamp(replay.date);
    std::string path = KUserFiles::inFolder(folder, (stem + kSuffix).c_str());
    for (int n = 2; Exists(path) && n < 1000; ++n)
        path = KUserFiles::inFolder(folder, (stem + "-" + std::to_string(n) + kSuffix).c_str());
    const std::string text = WriteReplay(replay);
    // A failed save returns before the pruning, so it costs no older replay.
    if (!KUserFiles::saveFileAtomically(path, text.data(), text.size())) return std::string();
    std::vector<std::string> others;
    // The new replay is left out of the candidates, so this save does not remove it even if its
    // recorded date is the oldest; unplayable files are neither counted nor removed.
    for (const std::string &saved : SavedReplayPaths())
        if (saved != path && Summary(saved).playable) others.push_back(saved);
    std::sort(others.begin(), others.end(), Older);
    // Added on the left, since subtracting from a small unsigned size would wrap. If 50 are kept,
    // 52 others lose three, leaving 49 and the new one.
    for (size_t i = 0; i + REPLAYS_KEPT < others.size() + 1; ++i) {
        unlink(others[i].c_str());
        gKnown.erase(others[i]);
    }
    return path;
}

void StartListingReplays() {
    gListed = SavedReplayPaths();
    gToRead.clear();
    const std::set<std::string> listed(gListed.begin(), gListed.end());
    for (auto it = gKnown.begin(); it != gKnown.end();) it = listed.count(it->first) ? std::next(it) : gKnown.erase(it);
    for (const std::string &path : gListed)
        if (!Known(path)) gToRead.push_back(path);
}

bool ListMoreReplays(int32_t milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!gToRead.empty()) {
        Read(gToRead.back());
        gToRead.pop_back();
        // Tested after a file is read, so even 0 milliseconds makes progress by one file per call.
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return gToRead.empty();
}

std::vector<sReplayEntry> ListedReplays() {
    std::vector<std::string> paths;
    // A changed file still has its old summary in gKnown, so files waiting to be read are held
    // back.
    const std::set<std::string> unread(gToRead.begin(), gToRead.end());
    for (const std::string &path : gListed)
        if (!unread.count(path) && gKnown.count(path) && gKnown[path].playable) paths.push_back(path);
    std::sort(paths.begin(), paths.end(), [](const std::string &a, const std::string &b) { return Older(b, a); });
    std::vector<sReplayEntry> entries;
    for (const std::string &path : paths) {
        const sReplay &replay = gKnown[path].summary;
        sReplayEntry entry;
        entry.path = path;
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

std::vector<sReplayEntry> ListReplays() {
    StartListingReplays();
    ListMoreReplays(INT32_MAX);
    return ListedReplays();
}
