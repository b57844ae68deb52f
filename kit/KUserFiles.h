#ifndef ZIMBREL_KIT_KUSERFILES_H
#define ZIMBREL_KIT_KUSERFILES_H

#include <cstddef>
#include <string>

// Where the files the game writes for the player live, and how they are written.
// Every file the game keeps for the player (settings, controls, replays, best
// results) goes through here, so one place decides the folders and one the
// safe way of replacing a file.
class KUserFiles {
public:
    // The folder of "prefs.raw" and the other small settings files, without a
    // trailing slash. Today the program's own folder.
    static std::string settingsFolder();
    // The folder for what the game keeps for the player beyond its settings
    // (replays, best results), without a trailing slash; created when needed.
    // Today the same as the settings folder.
    static std::string dataFolder();
    // folder + '/' + name.
    static std::string inFolder(const std::string &folder, const char *name);
    // Replaces the file at path with exactly these bytes: written to a new file
    // in the same folder, then renamed over the old one, so a reader sees the
    // old file or the new one and never a part. False when it failed; the old
    // file is then kept as it was.
    static bool saveFileAtomically(const std::string &path, const void *data, size_t size);
};

#endif
