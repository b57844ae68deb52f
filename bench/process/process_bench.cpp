// The whole game under a private Xvfb, measured against two bare programs (one
// full-screen picture presented every 14 ms through the kit, at the game's
// thread priority: one drawn on the processor and presented through the
// window's surface, one drawn as an OpenGL quad) running beside it on the same
// screen, so that all are measured over the same moments and a change in the
// machine's load falls on all: processor use of the idle main menu and of a
// one-player match, each over 10 seconds in five slices of 2 (the ratio over
// the whole 10 s, its range slice by slice); the intervals between presented frames; peak resident
// memory; the time from "Ok" in the start-up dialog to the first menu frame;
// then the game full screen on a 1920 by 1080 screen, scaled. The game draws
// with the back end the kit chooses (on Xvfb the processor). Frames are timed
// by a preloaded probe (frame_probe.cpp). Prints a table.
//   zimbrel_process_bench
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/Harness.h"

using harness::CGame;
using harness::CXvfb;
using harness::sImage;

namespace {

constexpr int kSlices = 5;
constexpr int kSliceMs = 2000;

int64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::vector<int64_t> ReadProbe(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int64_t> frames(bytes.size() / sizeof(int64_t));
    std::copy_n(bytes.data(), frames.size() * sizeof(int64_t), reinterpret_cast<char *>(frames.data()));
    return frames;
}

// The nth frame presented after a moment, waiting up to timeoutMs for it; -1 if none came.
int64_t FrameAfter(const std::string &probe, int64_t moment, int timeoutMs, int nth = 1) {
    for (int waited = 0; waited <= timeoutMs; waited += 5) {
        int seen = 0;
        for (int64_t frame : ReadProbe(probe)) {
            if (frame > moment && ++seen == nth) return frame;
        }
        harness::pause(5);
    }
    return -1;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// One program during one measurement.
struct sProgram {
    pid_t pid;
    std::string probe;
    std::vector<double> cpuPercent; // of one core, per slice
    std::vector<double> intervalsMs;
};

// Processor use of the programs over the same slices, and the intervals of
// the frames each presented meanwhile.
void Measure(const std::vector<sProgram *> &programs) {
    const int64_t start = NowNs();
    for (int slice = 0; slice < kSlices; ++slice) {
        std::vector<double> before;
        for (sProgram *p : programs) before.push_back(harness::processCpuSeconds(p->pid));
        const int64_t t0 = NowNs();
        harness::pause(kSliceMs);
        const double seconds = double(NowNs() - t0) / 1e9;
        for (size_t i = 0; i < programs.size(); ++i) {
            programs[i]->cpuPercent.push_back((harness::processCpuSeconds(programs[i]->pid) - before[i]) / seconds *
                                              100.0);
        }
    }
    const int64_t end = NowNs();
    for (sProgram *program : programs) {
        int64_t previous = -1;
        for (int64_t frame : ReadProbe(program->probe)) {
            if (frame < start || frame > end) continue;
            if (previous >= 0) program->intervalsMs.push_back(double(frame - previous) / 1e6);
            previous = frame;
        }
    }
}

// Input sent at once, without waiting for the screen.
void Xdotool(const CXvfb &x, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    harness::run(arguments, {x.displayEnv()});
}

bool WaitFor(const CXvfb &x, const std::function<bool(const sImage &)> &seen, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (seen(x.screenshot())) return true;
        harness::pause(100);
    }
    return false;
}

void Fail(const char *what, const CGame &game) {
    std::fprintf(stderr, "%s\n%s", what, game.log().c_str());
    std::exit(1);
}

void PrintCpu(const char *name, const sProgram &game, const sProgram &bare, const sProgram &bareGL, double target) {
    // The processor time is counted in 10 ms ticks, a coarse step for a
    // program using a few percent of a core over a 2 s slice: the ratio is
    // taken over the whole 10 s, the slices give its range.
    std::vector<double> ratios;
    double gameSum = 0, bareSum = 0;
    for (size_t i = 0; i < game.cpuPercent.size(); ++i) {
        ratios.push_back(game.cpuPercent[i] / bare.cpuPercent[i]);
        gameSum += game.cpuPercent[i];
        bareSum += bare.cpuPercent[i];
    }
    const double ratio = gameSum / bareSum;
    std::printf(
        "| processor, %s | %.1f%% of a core (%.1f-%.1f) | %.1f%% (%.1f-%.1f) | %.2fx (%.2f-%.2f) | %.1f%% (%.1f-%.1f) "
        "| <= %.1fx %s |\n",
        name, Percentile(game.cpuPercent, 0.5), Percentile(game.cpuPercent, 0), Percentile(game.cpuPercent, 1),
        Percentile(bare.cpuPercent, 0.5), Percentile(bare.cpuPercent, 0), Percentile(bare.cpuPercent, 1), ratio,
        Percentile(ratios, 0), Percentile(ratios, 1), Percentile(bareGL.cpuPercent, 0.5),
        Percentile(bareGL.cpuPercent, 0), Percentile(bareGL.cpuPercent, 1), target, ratio <= target ? "met" : "MISSED");
}

std::string Intervals(const sProgram &p) {
    char text[160];
    std::snprintf(text, sizeof text, "least %.2f, median %.2f, p99 %.2f ms (%zu)", Percentile(p.intervalsMs, 0),
                  Percentile(p.intervalsMs, 0.5), Percentile(p.intervalsMs, 0.99), p.intervalsMs.size());
    return text;
}

void PrintIntervals(const char *name, const sProgram &game, const sProgram &bare, const sProgram &bareGL) {
    const double least = Percentile(game.intervalsMs, 0), median = Percentile(game.intervalsMs, 0.5);
    const bool met = least >= 14.0 && median <= 14.6;
    std::printf("| frame intervals, %s | %s | %s | | %s | >= 14, median <= 14.6 %s |\n", name, Intervals(game).c_str(),
                Intervals(bare).c_str(), Intervals(bareGL).c_str(), met ? "met" : "MISSED");
}

// A bare program on its own window, moved to the given place.
pid_t StartBare(const CXvfb &x, const std::string &renderer, const std::string &title, const std::string &probe,
                int left) {
    const pid_t pid = harness::spawn({ZIMBREL_BARE_QUAD, "600", title},
                                     {x.displayEnv(), "SDL_AUDIODRIVER=dummy", "ZIMBREL_RENDERER=" + renderer,
                                      "LD_PRELOAD=" ZIMBREL_FRAME_PROBE, "ZIMBREL_FRAME_PROBE=" + probe});
    const std::string window = x.waitWindow("^" + title + "$");
    if (pid <= 0 || window.empty()) {
        std::fprintf(stderr, "the bare program %s did not start\n", title.c_str());
        std::exit(1);
    }
    Xdotool(x, {"windowmove", window, std::to_string(left), "0"});
    return pid;
}

void StopBare(const CXvfb &x, const std::string &title, pid_t pid) {
    x.closeWindow(x.waitWindow("^" + title + "$"));
    harness::pause(500);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// When the game reached the steps of its start.
struct sStart {
    int64_t ok, firstFrame, notice, goOn, firstMenuFrame;
};

// From the start-up dialog through the video driver notice to the main menu.
// A point of the game space is at origin + scale * (x, y) of the window.
sStart ToTheMenu(const CXvfb &x, const CGame &game, const std::string &probe, bool fullScreen, std::string &window,
                 double scale, int originX, int originY) {
    sStart t{};
    const std::string dialog = x.waitWindow("^Welcome to Zimbrel !$");
    harness::sRect d;
    if (dialog.empty() || !x.geometry(dialog, d)) Fail("no start-up dialog", game);
    // The dialog takes clicks once it has drawn its grey face.
    const harness::sRect okFace{d.x + 274, d.y + 176, 20, 16};
    if (!WaitFor(
            x,
            [&](const sImage &s) {
                return s.shareNear(okFace, {212, 208, 200}) > 0.9;
            },
            5000))
        Fail("the dialog was not drawn", game);
    if (fullScreen) {
        x.click(dialog, 200, 149);
        harness::pause(300);
    }
    x.mouseDown(dialog, 307, 184);
    // "Ok" acts on the release, timed just before it is sent (the harness's own
    // input waits for pictures on the screen before it returns), so that xdotool's
    // start counts against the game.
    t.ok = NowNs();
    Xdotool(x, {"mouseup", "1"});
    window = x.waitWindow("^Zimbrel$");
    // The window's first frame is black; the video driver notice (software
    // drawing under Xvfb) is presented twice.
    t.firstFrame = FrameAfter(probe, t.ok, 10000, 1);
    t.notice = FrameAfter(probe, t.ok, 10000, 2);
    if (window.empty() || t.notice < 0) Fail("no game window or notice", game);
    harness::pause(500);
    // The notice reads the button as held.
    auto at = [&](int gx, int gy) {
        return std::vector<std::string>{"mousemove", "--window", window, std::to_string(originX + int(gx * scale)),
                                        std::to_string(originY + int(gy * scale))};
    };
    Xdotool(x, at(400, 420));
    t.goOn = NowNs();
    Xdotool(x, {"mousedown", "1"});
    harness::pause(100);
    x.mouseUp();
    t.firstMenuFrame = FrameAfter(probe, t.goOn, 10000);
    if (t.firstMenuFrame < 0) Fail("no menu frame", game);
    // The menu idle, once its logo has dropped and its buttons have slid in.
    Xdotool(x, at(600, 20));
    harness::pause(4000);
    return t;
}

void Quit(const CXvfb &x, CGame &game, const std::string &window) {
    x.pressKey("Escape");
    harness::pause(3000);
    x.closeWindow(window);
    int code = -1;
    if (!game.waitExit(10000, code) || code != 0) Fail("the game did not end cleanly", game);
}

// The game full screen on a 1920 by 1080 screen, its idle main menu scaled
// 2.25 times into 1440 by 1080: frames a second and processor use.
void FullScreen(const std::string &folder) {
    CXvfb x{1920, 1080};
    if (!x.ok()) return;
    CGame game{x};
    const std::string probe = folder + "/full.frames";
    if (!game.start({"LD_PRELOAD=" ZIMBREL_FRAME_PROBE, "ZIMBREL_FRAME_PROBE=" + probe})) Fail("no game", game);
    std::string window;
    ToTheMenu(x, game, probe, true, window, 2.25, 240, 0);
    sProgram menu{game.pid(), probe, {}, {}};
    const int64_t start = NowNs();
    const double cpu0 = harness::processCpuSeconds(game.pid());
    harness::pause(kSlices * kSliceMs);
    const double seconds = double(NowNs() - start) / 1e9;
    const double cpu = (harness::processCpuSeconds(game.pid()) - cpu0) / seconds * 100.0;
    std::vector<int64_t> frames;
    for (int64_t frame : ReadProbe(probe)) {
        if (frame >= start) frames.push_back(frame);
    }
    for (size_t i = 1; i < frames.size(); ++i) menu.intervalsMs.push_back(double(frames[i] - frames[i - 1]) / 1e6);
    const double fps =
        frames.size() > 1 ? double(frames.size() - 1) / (double(frames.back() - frames.front()) / 1e9) : 0;
    std::printf("| full screen scaled to 1920x1080, idle main menu | %.1f frames/s, %s | %.1f%% of a core | | | >= 71 "
                "frames/s %s |\n",
                fps, Intervals(menu).c_str(), cpu, fps >= 70.5 ? "met" : "MISSED");
    Quit(x, game, window);
}

} // namespace

int main() {
    // Wide enough for three windows side by side.
    CXvfb x{2560, 1024};
    if (!x.ok()) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    char pattern[] = "/tmp/zimbrel_process_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern);

    const std::string bareProbe = folder + "/bare.frames", bareGLProbe = folder + "/bareGL.frames";
    const pid_t barePid = StartBare(x, "processor", "Zimbrel bare frame", bareProbe, 0);
    const pid_t bareGLPid = StartBare(x, "opengl", "Zimbrel bare quad", bareGLProbe, 1920);

    CGame game{x};
    const std::string probe = folder + "/game.frames";
    if (!game.start({"LD_PRELOAD=" ZIMBREL_FRAME_PROBE, "ZIMBREL_FRAME_PROBE=" + probe})) Fail("no game", game);
    std::string window;
    const sStart t = ToTheMenu(x, game, probe, false, window, 1.0, 0, 0);
    sProgram menu{game.pid(), probe, {}, {}}, bareMenu{barePid, bareProbe, {}, {}},
        bareGLMenu{bareGLPid, bareGLProbe, {}, {}};
    Measure({&menu, &bareMenu, &bareGLMenu});

    // One player, Play; then the fade, the are-you-ready picture and the glass.
    x.click(window, 320, 170);
    harness::pause(1500);
    x.click(window, 320, 450);
    Xdotool(x, {"mousemove", "--window", window, "600", "20"});
    harness::pause(9000);
    sProgram match{game.pid(), probe, {}, {}}, bareMatch{barePid, bareProbe, {}, {}},
        bareGLMatch{bareGLPid, bareGLProbe, {}, {}};
    Measure({&match, &bareMatch, &bareGLMatch});
    const long matchPeakKb = harness::peakResidentKb(game.pid()), barePeakKb = harness::peakResidentKb(barePid),
               bareGLPeakKb = harness::peakResidentKb(bareGLPid);
    if (!game.running()) Fail("the game ended during the match", game);
    Quit(x, game, window);
    StopBare(x, "Zimbrel bare frame", barePid);
    StopBare(x, "Zimbrel bare quad", bareGLPid);

    std::printf("| whole process: median (range) | game | bare processor frame, same moments | game / bare "
                "| bare OpenGL quad, same moments | target |\n");
    std::printf("|---|---|---|---|---|---|\n");
    PrintCpu("idle main menu", menu, bareMenu, bareGLMenu, 1.3);
    PrintCpu("one-player match", match, bareMatch, bareGLMatch, 1.3);
    PrintIntervals("idle main menu", menu, bareMenu, bareGLMenu);
    PrintIntervals("one-player match", match, bareMatch, bareGLMatch);
    std::printf("| peak resident memory, match | %.1f MB | %.1f MB | | %.1f MB | <= 60 MB %s |\n", matchPeakKb / 1024.0,
                barePeakKb / 1024.0, bareGLPeakKb / 1024.0, matchPeakKb <= 60 * 1024 ? "met" : "MISSED");
    const double okToNotice = double(t.notice - t.ok) / 1e6, goOnToMenu = double(t.firstMenuFrame - t.goOn) / 1e6;
    std::printf("| \"Ok\" to first menu frame | %.0f ms: window %.0f, notice %.0f, notice click to menu %.0f | | | | "
                "<= 300 ms %s |\n",
                okToNotice + goOnToMenu, double(t.firstFrame - t.ok) / 1e6, okToNotice, goOnToMenu,
                okToNotice + goOnToMenu <= 300 ? "met" : "MISSED");
    FullScreen(folder);
    std::filesystem::remove_all(folder);
    return 0;
}
