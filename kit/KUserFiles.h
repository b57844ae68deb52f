#ifndef ZIMBREL_KIT_KUSERFILES_H
#define ZIMBREL_KIT_KUSERFILES_H

#include <cstddef>
#include <initializer_list>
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
    // Both are given without a trailing slash. A home that does not exist is
    // never made: then there is no folder (an empty name, where nothing is read
    // and nothing saved), which is said once on the standard error; so is an
    // XDG variable that is not an absolute path to a folder, which is passed over.
    //
    // The folder of "prefs.raw" and the other small settings files:
    // $XDG_CONFIG_HOME/zimbrel, by default ~/.config/zimbrel.
    static std::string settingsFolder();
    // The folder for what the game keeps for the player beyond its settings
    // (replays, best results): $XDG_DATA_HOME/zimbrel, by default
    // ~/.local/share/zimbrel.
    static std::string dataFolder();
    // folder + '/' + name; empty when the folder is (there is none).
    static std::string inFolder(const std::string &folder, const char *name);
    // Replaces the file at path with exactly these bytes: written to a new file
    // of a unique name in the same folder, flushed to the disk, then renamed
    // over the old one, so a reader sees the old file or the new one and never
    // a part. A link at the path is replaced, never followed. False when it
    // failed; the old file is then kept as it was, and the reason is said on
    // the standard error, except for a folder the player may not write, which
    // is passed over in silence.
    // An empty path saves nothing, in silence.
    static bool saveFileAtomically(const std::string &path, const void *data, size_t size);
    // Before the game writes again a file it could not read whole (a line it
    // could not read, a value it refused, a file too large), the player's file
    // is kept beside it as path + ".bad", in place of an older such copy, so
    // that no hand edit is lost; said on the standard error. Only a regular file
    // is kept. False when it was there and could not be kept.
    static bool keepUnreadFile(const std::string &path);
    // Removes from the folder the temporary files a save cut short left behind
    // (a kill in the middle of one): regular files named <name>.XXXXXX, <name>
    // matching one of the patterns (as fnmatch takes them, "replay-*.replay"),
    // last changed more than a minute ago, so that a save under way in another
    // copy of the game is left alone.
    static void removeLeftovers(const std::string &folder, std::initializer_list<const char *> names);
};

#endif
