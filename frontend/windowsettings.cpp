/*
 * Keeps the window's scale in a small ini file: loading fills gWindowSettings, saving writes it
 * back as text. Loading puts the defaults in place first, so a missing or bad file still leaves a
 * usable scale, and sends each problem the parser reports to stderr. gFileUnread links the two: it
 * is set for a file too large or not fully understood, and saving then puts that file aside before
 * replacing it.
 */
#include "frontend/windowsettings.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "kit/KDataFile.h"
#include "kit/KIniText.h"
#include "kit/KUserFiles.h"
#include "kit/KWindow.h"

namespace {

constexpr const char kFileName[] = "window.ini";
// No hand-written file of a few lines comes near.
constexpr size_t kLargestFile = 16 * 1024;
constexpr size_t kMostBadLines = 20;

// The file was there and not read whole: kept aside before it is written again.
bool gFileUnread = false;

} // namespace

sWindowSettings gWindowSettings = DefaultWindowSettings();

sWindowSettings DefaultWindowSettings() { return {kDefaultWindowScale}; }

sWindowSettings ParseWindowSettings(const std::string &text, const std::function<void(const std::string &)> &report,
                                    bool *whole) {
    sWindowSettings s = DefaultWindowSettings();
    const KIniText reader(text, kMostBadLines);
    bool read = !reader.unreadable() && reader.badLines().empty();
    for (const KIniText::sBadLine &bad : reader.badLines())
        report("line " + std::to_string(bad.line) + " cannot be read; it is left out");
    // A missing scale is no problem: the default stays and the text still counts as read whole.
    if (reader.has("window", "scale")) {
        const std::string value = reader.get("window", "scale");
        int number = 0;
        const char *end = value.data() + value.size();
        const auto [at, error] = std::from_chars(value.data(), end, number);
        // from_chars stops at the first character it cannot use, so "2x" yields 2 with at short of
        // end, and only the at != end test refuses it. A number too large for an int comes back as
        // an error.
        if (value.empty() || error != std::errc() || at != end || number < 1 || number > KWindow::kMostWindowScale) {
            report("[window] scale = " + value + ": not 1, 2 or 3; " + std::to_string(s.scale) + " is used");
            read = false;
        } else {
            s.scale = number;
        }
    }
    if (whole) *whole = read;
    return s;
}

std::string FormatWindowSettings(const sWindowSettings &s) {
    return "; Zimbrel's window: shown 1 (640 by 480), 2 or 3 times the game's size, where the screen\n"
           "; holds it (full screen fills the screen whatever the scale).\n[window]\nscale = " +
           std::to_string(s.scale) + "\n";
}

void LoadWindowSettings() {
    const std::string path = KUserFiles::inFolder(KUserFiles::settingsFolder(), kFileName);
    gWindowSettings = DefaultWindowSettings();
    gFileUnread = false;
    const auto say = [&path](const std::string &problem) {
        std::fprintf(stderr, "zimbrel: %s: %s\n", path.c_str(), problem.c_str());
    };
    std::vector<unsigned char> bytes;
    switch (KDataFile::readWhole(path.c_str(), kLargestFile, bytes)) {
    case KDataFile::READ_DONE: break;
    case KDataFile::READ_TOO_LARGE:
        say("too large to be the window settings; the defaults are used");
        gFileUnread = true;
        return;
    case KDataFile::READ_FAILED: say("cannot be read; the defaults are used"); return;
    case KDataFile::READ_CANNOT_OPEN: return;
    }
    bool whole = true;
    // say runs during this call only, so its reference to the local path stays valid.
    gWindowSettings = ParseWindowSettings(std::string(bytes.begin(), bytes.end()), say, &whole);
    gFileUnread = !whole;
}

void SaveWindowSettings() {
    const std::string path = KUserFiles::inFolder(KUserFiles::settingsFolder(), kFileName);
    // The player's file, with what could not be read, is kept before it is replaced.
    if (gFileUnread && !KUserFiles::keepUnreadFile(path)) return;
    const std::string text = FormatWindowSettings(gWindowSettings);
    // The flag falls only once the new file is written. After a failed save it stays set, so the
    // next save keeps the player's file first again.
    if (KUserFiles::saveFileAtomically(path, text.data(), text.size())) gFileUnread = false;
}
