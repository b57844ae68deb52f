#ifndef ZIMBREL_TESTS_HARNESS_H
#define ZIMBREL_TESTS_HARNESS_H

// Whole-program test support: a private X server, a scratch copy of the built
// game, xdotool input, screenshots and clean-up of every process started.
// Every helper program runs by fork/exec with an argument vector.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct sColour {
    int r, g, b;
};

struct sRect {
    int x, y, w, h;
};

// An RGB screenshot, rows top first.
struct sImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    sColour at(int x, int y) const;
    // The share (0 to 1) of the pixels in r within tolerance (per channel) of c.
    double shareNear(const sRect &r, sColour c, int tolerance = 8) const;
    sColour mean(const sRect &r) const;
};

// Runs a program to its end (at most timeoutMs) and returns its exit code,
// -1 on a time-out or a signal; what it printed goes to *output when given.
int run(const std::vector<std::string> &argv, const std::vector<std::string> &env, std::string *output = nullptr,
        int timeoutMs = 10000);

// Starts a program in folder cwd with its output appended to logFile (or
// dropped when empty) and returns its process id, -1 on failure.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &cwd = "/",
            const std::string &logFile = "");

// Sleeps for ms milliseconds.
void pause(int ms);

// Processor time used by a whole process (every thread) so far, in seconds; -1
// when it is gone.
double processCpuSeconds(pid_t pid);
// The same in nanoseconds, as the scheduler counts it: the threads running
// now, summed (a thread that has ended no longer counts); -1 when it is gone.
int64_t processCpuNs(pid_t pid);
// The process's peak resident memory (VmHWM) in kilobytes; -1 when it is gone.
long peakResidentKb(pid_t pid);

// The first display number the tests' X servers may take: ZIMBREL_TEST_DISPLAY_BASE,
// 300 when it is not set. A server starts looking at a number spread by its process
// id over the 600 from there, and takes the first free one.
int displayNumberBase();

// An X server of its own (Xvfb on a free display number), ended with the test program.
class CXvfb {
public:
    CXvfb(int width = 1280, int height = 1024);
    ~CXvfb();
    CXvfb(const CXvfb &) = delete;
    CXvfb &operator=(const CXvfb &) = delete;

    bool ok() const { return _pid > 0 && !_display.empty(); }
    pid_t pid() const { return _pid; }
    const std::string &display() const { return _display; }
    int width() const { return _width; }
    int height() const { return _height; }
    // The environment entry "DISPLAY=:n".
    std::string displayEnv() const { return "DISPLAY=" + _display; }

    // Mapped windows whose title matches the regular expression (xdotool's syntax).
    std::vector<std::string> findWindows(const std::string &titlePattern) const;
    // Waits for such a window; "" after timeoutMs.
    std::string waitWindow(const std::string &titlePattern, int timeoutMs = 10000) const;
    bool geometry(const std::string &window, sRect &r) const;
    // Input that the game, reading it once a frame, cannot miss however slowly
    // it runs: a press lasts 100 ms and three new pictures on the screen at
    // least, and each call returns once a release has been on the screen as long
    // (or, for a window that has stopped drawing, after a second without a picture).
    // A left click at (x, y) inside the window: there, down, then up.
    void click(const std::string &window, int x, int y) const;
    void mouseDown(const std::string &window, int x, int y) const;
    void mouseUp() const;
    // A click for a window that reads its input as events, which queue until it
    // reads them (the start-up dialog): moved, pressed and released at once.
    void clickQueued(const std::string &window, int x, int y) const;
    // A key (xdotool's name, e.g. "Escape"): down, then up.
    void pressKey(const std::string &key) const;
    // Waits until the screen has shown `count` new pictures (the game's frames),
    // or until none has come for a second (a screen that stands still).
    void waitFrames(int count) const;
    // What the window manager does for the close button: a WM_DELETE_WINDOW message.
    bool closeWindow(const std::string &window) const;
    // The whole screen.
    sImage screenshot() const;
    // The X server dies at once, as a crashed display does: every client loses its connection.
    void crash();

private:
    pid_t _pid = -1;
    std::string _display;
    int _width, _height;
};

// The built game, copied with its data into a scratch folder of its own
// (its name holds a space, as a user's folder might), and run there. The game's
// home is a folder "home" in there, so no test touches the real one.
class CGame {
public:
    explicit CGame(const CXvfb &x);
    // A game installed elsewhere: the program at `program`, its data in
    // `dataFolder`; the scratch folder holds only its home, log and opener.
    CGame(const CXvfb &x, const std::string &program, const std::string &dataFolder);
    ~CGame();
    CGame(const CGame &) = delete;
    CGame &operator=(const CGame &) = delete;

    const std::string &folder() const { return _folder; }
    const std::string &dataFolder() const { return _data; }
    // The game's $HOME.
    std::string home() const { return _folder + "/home"; }
    // extraEnv: entries added to the game's environment, e.g. "LD_PRELOAD=...";
    // args: the game's options.
    bool start(const std::vector<std::string> &extraEnv = {}, const std::vector<std::string> &args = {});
    pid_t pid() const { return _pid; }
    bool running();
    // Waits for the game to end; false after timeoutMs (the game keeps running).
    bool waitExit(int timeoutMs, int &exitCode);
    // Processor time used by the whole process so far, in seconds.
    double cpuSeconds() const;
    // Every address the game asked the desktop to open, in order.
    std::vector<std::string> openedUrls() const;
    bool fileExists(const std::string &relative) const;
    // What the game printed (sanitizer reports included), for failure messages.
    std::string log() const;

private:
    void makeScratchFolder();

    const CXvfb &_x;
    std::string _folder, _program, _data;
    pid_t _pid = -1;
};

// The folder that holds the built game and its data.
std::string builtGameFolder();

} // namespace harness

#endif
