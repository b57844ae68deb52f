// The whole game under a private Xvfb, measured against a bare program (one
// full-screen quad presented every 14 ms through the kit, at the game's thread
// priority) running beside it on the same screen, so that both are measured
// over the same moments and a change in the machine's load falls on both:
// processor use of the idle main menu and of a one-player match, each over 10
// seconds in five slices of 2 (the ratio is taken slice by slice); the
// intervals between presented frames; peak resident memory; and the time from
// "Ok" in the start-up dialog to the first menu frame. Frames are timed by a
// preloaded probe (frame_probe.cpp). Prints a table.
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

// Processor use of both programs over the same slices, and the intervals of the
// frames each presented meanwhile.
void Measure(sProgram &game, sProgram &bare) {
    const int64_t start = NowNs();
    for (int slice = 0; slice < kSlices; ++slice) {
        const double game0 = harness::processCpuSeconds(game.pid), bare0 = harness::processCpuSeconds(bare.pid);
        const int64_t t0 = NowNs();
        harness::pause(kSliceMs);
        const double game1 = harness::processCpuSeconds(game.pid), bare1 = harness::processCpuSeconds(bare.pid);
        const double seconds = double(NowNs() - t0) / 1e9;
        game.cpuPercent.push_back((game1 - game0) / seconds * 100.0);
        bare.cpuPercent.push_back((bare1 - bare0) / seconds * 100.0);
    }
    const int64_t end = NowNs();
    for (sProgram *program : {&game, &bare}) {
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

void PrintCpu(const char *name, const sProgram &game, const sProgram &bare, double target) {
    std::vector<double> ratios;
    for (size_t i = 0; i < game.cpuPercent.size(); ++i) ratios.push_back(game.cpuPercent[i] / bare.cpuPercent[i]);
    const double ratio = Percentile(ratios, 0.5);
    std::printf("| processor, %s | %.1f%% of a core (%.1f-%.1f) | %.1f%% (%.1f-%.1f) | %.2fx (%.2f-%.2f) | <= %.1fx %s |\n",
                name, Percentile(game.cpuPercent, 0.5), Percentile(game.cpuPercent, 0), Percentile(game.cpuPercent, 1),
                Percentile(bare.cpuPercent, 0.5), Percentile(bare.cpuPercent, 0), Percentile(bare.cpuPercent, 1), ratio,
                Percentile(ratios, 0), Percentile(ratios, 1), target, ratio <= target ? "met" : "MISSED");
}

std::string Intervals(const sProgram &p) {
    char text[160];
    std::snprintf(text, sizeof text, "least %.2f, median %.2f, p99 %.2f ms (%zu)", Percentile(p.intervalsMs, 0),
                  Percentile(p.intervalsMs, 0.5), Percentile(p.intervalsMs, 0.99), p.intervalsMs.size());
    return text;
}

void PrintIntervals(const char *name, const sProgram &game, const sProgram &bare) {
    const double least = Percentile(game.intervalsMs, 0), median = Percentile(game.intervalsMs, 0.5),
                 p99 = Percentile(game.intervalsMs, 0.99);
    const bool met = least >= 14.0 && median <= 14.6 && p99 <= 16.0;
    std::printf("| frame intervals, %s | %s | %s | | >= 14, median <= 14.6, p99 <= 16 %s |\n", name,
                Intervals(game).c_str(), Intervals(bare).c_str(), met ? "met" : "MISSED");
}

} // namespace

int main() {
    // Wide enough for both windows side by side.
    CXvfb x{2560, 1024};
    if (!x.ok()) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    char pattern[] = "/tmp/zimbrel_process_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern);

    const std::string bareProbe = folder + "/bare.frames";
    const pid_t barePid = harness::spawn({ZIMBREL_BARE_QUAD, "600"},
                                         {x.displayEnv(), "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" ZIMBREL_FRAME_PROBE,
                                          "ZIMBREL_FRAME_PROBE=" + bareProbe});
    const std::string bareWindow = x.waitWindow("^Zimbrel bare quad$");
    if (barePid <= 0 || bareWindow.empty()) {
        std::fprintf(stderr, "the bare program did not start\n");
        return 1;
    }
    Xdotool(x, {"windowmove", bareWindow, "0", "0"});

    CGame game{x};
    const std::string probe = folder + "/game.frames";
    if (!game.start({"LD_PRELOAD=" ZIMBREL_FRAME_PROBE, "ZIMBREL_FRAME_PROBE=" + probe})) Fail("no game", game);
    const std::string dialog = x.waitWindow("^Welcome to Zimbrel !$");
    harness::sRect d;
    if (dialog.empty() || !x.geometry(dialog, d)) Fail("no start-up dialog", game);
    // The dialog takes clicks once it has drawn its grey face.
    const harness::sRect okFace{d.x + 274, d.y + 176, 20, 16};
    if (!WaitFor(x, [&](const sImage &s) { return s.shareNear(okFace, {212, 208, 200}) > 0.9; }, 5000))
        Fail("the dialog was not drawn", game);
    x.mouseDown(dialog, 307, 184);
    // "Ok" acts on the release, timed just before it is sent (the harness's own
    // input waits for pictures on the screen before it returns), so that xdotool's
    // start counts against the game.
    const int64_t ok = NowNs();
    Xdotool(x, {"mouseup", "1"});
    const std::string window = x.waitWindow("^Zimbrel$");
    // The window's first frame is black; the video driver notice (software
    // drawing under Xvfb) is presented twice.
    const int64_t firstFrame = FrameAfter(probe, ok, 10000, 1), notice = FrameAfter(probe, ok, 10000, 2);
    if (window.empty() || notice < 0) Fail("no game window or notice", game);
    harness::pause(500);
    // The notice reads the button as held.
    Xdotool(x, {"mousemove", "--window", window, "400", "420"});
    const int64_t goOn = NowNs();
    Xdotool(x, {"mousedown", "1"});
    harness::pause(100);
    x.mouseUp();
    const int64_t firstMenuFrame = FrameAfter(probe, goOn, 10000);
    if (firstMenuFrame < 0) Fail("no menu frame", game);

    // The menu idle, once its logo has dropped and its buttons have slid in.
    Xdotool(x, {"mousemove", "--window", window, "600", "20"});
    harness::pause(4000);
    sProgram menu{game.pid(), probe, {}, {}}, bareMenu{barePid, bareProbe, {}, {}};
    Measure(menu, bareMenu);

    // One player, Play; then the fade, the are-you-ready picture and the glass.
    x.click(window, 320, 170);
    harness::pause(1500);
    x.click(window, 320, 450);
    Xdotool(x, {"mousemove", "--window", window, "600", "20"});
    harness::pause(9000);
    sProgram match{game.pid(), probe, {}, {}}, bareMatch{barePid, bareProbe, {}, {}};
    Measure(match, bareMatch);
    const long matchPeakKb = harness::peakResidentKb(game.pid()), barePeakKb = harness::peakResidentKb(barePid);
    if (!game.running()) Fail("the game ended during the match", game);
    x.pressKey("Escape");
    harness::pause(3000);
    x.closeWindow(window);
    int code = -1;
    if (!game.waitExit(10000, code) || code != 0) Fail("the game did not end cleanly", game);
    x.closeWindow(bareWindow);
    harness::pause(500);
    kill(barePid, SIGKILL);
    waitpid(barePid, nullptr, 0);
    std::filesystem::remove_all(folder);

    std::printf("| whole process: median (range) | game | bare program, same moments | game / bare | target |\n");
    std::printf("|---|---|---|---|---|\n");
    PrintCpu("idle main menu", menu, bareMenu, 1.2);
    PrintCpu("one-player match", match, bareMatch, 1.2);
    PrintIntervals("idle main menu", menu, bareMenu);
    PrintIntervals("one-player match", match, bareMatch);
    const double extraMb = double(matchPeakKb - barePeakKb) / 1024.0;
    std::printf("| peak resident memory, match | %.1f MB | %.1f MB | +%.1f MB | <= +40 MB %s |\n", matchPeakKb / 1024.0,
                barePeakKb / 1024.0, extraMb, extraMb <= 40 ? "met" : "MISSED");
    const double okToNotice = double(notice - ok) / 1e6, goOnToMenu = double(firstMenuFrame - goOn) / 1e6;
    std::printf("| \"Ok\" to first menu frame | %.0f ms: window %.0f, notice %.0f, notice click to menu %.0f | | | <= 300 ms %s |\n",
                okToNotice + goOnToMenu, double(firstFrame - ok) / 1e6, okToNotice, goOnToMenu,
                okToNotice + goOnToMenu <= 300 ? "met" : "MISSED");
    return 0;
}
