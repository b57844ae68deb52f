#ifndef ZIMBREL_SHELL_COMMANDLINE_H
#define ZIMBREL_SHELL_COMMANDLINE_H

// The options the game takes when started from a terminal or a desktop entry.
// With none, the game starts as it always has: with the start-up dialog.

#include <iosfwd>
#include <string>

// What the command line asked for. An option of later work adds its field here
// and its line to ParseCommandLine.
struct sCommandLine {
    // --fullscreen or --windowed: start at once in that mode, without the dialog.
    bool skipDialog = false;
    bool windowed = true;
    // --replay FILE: play that replay, then quit; without the dialog, in a window
    // unless --fullscreen is given too.
    std::string replay;
    // --scale N: the window 1, 2 or 3 times the game's 640 by 480 for this run;
    // 0 when not given (the scale kept in window.ini holds).
    int scale = 0;
};

// Reads the options into *line. Returns -1 when the game should go on, or the
// code it should exit with at once: 0 after --help or --version (printed on out),
// 2 after an unknown option or a mistake (said, with the usage, on err).
int ParseCommandLine(int argc, const char *const *argv, sCommandLine &line, std::ostream &out, std::ostream &err);

// The game's version, "1.1.0".
const char *GameVersion();

#endif
