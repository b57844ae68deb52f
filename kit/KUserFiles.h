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
    // A copy that runs from its own folder (a build, or a copy carried about
    // with its data/ beside it) keeps the player's files in that folder, as long
    // as it may write there. An installed game (its data found under
    // ../share/games/zimbrel), or one in a folder it may not write, keeps them
    // in the player's home, in the folders below, created when first asked for.
    // Both are given without a trailing slash.
    //
    // The folder of "prefs.raw" and the other small settings files:
    // $XDG_CONFIG_HOME/zimbrel, by default ~/.config/zimbrel.
    static std::string settingsFolder();
    // The folder for what the game keeps for the player beyond its settings
    // (replays, best results): $XDG_DATA_HOME/zimbrel, by default
    // ~/.local/share/zimbrel.
    static std::string dataFolder();
    // folder + '/' + name.
    static std::string inFolder(const std::string &folder, const char *name);
    // Replaces the file at path with exactly these bytes: written to a new file
    // of a unique name in the same folder, flushed to the disk, then renamed
    // over the old one, so a reader sees the old file or the new one and never
    // a part. A link at the path is replaced, never followed. False when it
    // failed; the old file is then kept as it was, and the reason is said on
    // the standard error, except for a folder the player may not write, which
    // is passed over in silence.
    static bool saveFileAtomically(const std::string &path, const void *data, size_t size);
};

#endif
