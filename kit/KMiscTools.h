#ifndef ZIMBREL_KIT_KMISCTOOLS_H
#define ZIMBREL_KIT_KMISCTOOLS_H

#include <cstdint>
#include <string>

class KLog;

// Small services of the kit: data paths from the executable's folder, the error
// message box, clocks, the year and opening a page with the desktop's handler.
// Everything is class-wide; nothing here is safe for use from two threads.
class KMiscTools {
public:
    // Records the executable's folder, then starts the millisecond clock.
    static void initMiscTools();
    // The full path of a file beside the executable, e.g. "data\gfx\you.tga"
    // gives "<folder>/data/gfx/you.tga". One leading '\', '/' or ':' is
    // skipped and backslashes become slashes; paths of any length are kept
    // whole. The buffer is shared: the next call overwrites it.
    static const char *makeFilePath(const char *name);
    // True when the game's data is not beside the program but installed as
    // "../share/games/zimbrel" from its folder: names under "data\" are then
    // made there ("data\gfx\you.tga" gives "<prefix>/share/games/zimbrel/gfx/you.tga").
    // A "data" folder beside the program wins, so a build runs its own data.
    static bool dataIsInstalled();
    // A modal box with an OK button, owned by the game window once it exists.
    // A null message shows an empty text.
    static void messageBox(const char *caption, const char *message);
    // Milliseconds since the machine started (32 bits, wrapping); for seeding.
    static uint32_t getTheTicks();
    static int32_t getYear();
    static void initMillisecond();
    // A millisecond clock of arbitrary origin, wrapping at 2^32: only unsigned
    // differences of two readings mean anything. 0 when the counter fails.
    static uint32_t getMilliseconds();
    // The same clock with its fractions and without the wrap, for pacing that
    // must hold to well under a millisecond; -1 when the counter fails.
    static double getPreciseMilliseconds();
    // Sleeps about that long. In the page the wait hands the browser its thread,
    // which the C++ library's sleep_for does not do there (it returns at once).
    static void sleepMilliseconds(uint32_t milliseconds);
    // Opens a web address (http, https, file) or an absolute file path with
    // the desktop's default handler, without waiting. Anything else is refused.
    // Where no handler can be started, a box shows the address instead.
    static void launchURL(const char *target);

    // Replaces the message box, e.g. by a recorder in tests; null restores it.
    using MessageBoxHook = void (*)(const char *caption, const char *message);
    static void setMessageBoxHook(MessageBoxHook hook);
    // Replaces the high-resolution counter, for tests of the clock; null
    // restores the system's. The hook returns false when it cannot be read.
    using CounterHook = bool (*)(int64_t *counts, int64_t *unitsPerSecond);
    static void setCounterHook(CounterHook hook);

    // The executable's folder, without a trailing separator; empty until initMiscTools.
    static std::string currentFilePath;
    static int64_t _unitsPerSecond;
    static KLog _kLog;
};

#endif
