#ifndef ZIMBREL_FRONTEND_WINDOWSETTINGS_H
#define ZIMBREL_FRONTEND_WINDOWSETTINGS_H

// How the game's window is shown, "window.ini" in the settings folder:
//   [window]
//   scale = 2       ; the window 1 (640 by 480), 2 or 3 times the game's size
// A line that cannot be read is said and keeps its default; before the game
// writes over a file it could not read whole, it keeps it as "window.ini.bad".

#include <functional>
#include <string>

struct sWindowSettings {
    int scale; // 1 to 3
};

constexpr int kDefaultWindowScale = 1;

sWindowSettings DefaultWindowSettings();
// The settings the text gives; each problem is reported once, and *whole (when
// given) says whether every line was read.
sWindowSettings ParseWindowSettings(const std::string &text, const std::function<void(const std::string &)> &report,
                                    bool *whole = nullptr);
std::string FormatWindowSettings(const sWindowSettings &settings);

// The file's settings, which the options screen changes; the command line's
// --scale holds for its run only and is not kept here.
extern sWindowSettings gWindowSettings;
void LoadWindowSettings();
void SaveWindowSettings();

#endif
