// The whole game against a peer, Debian's flobopuyo (another falling-pair
// game, drawn with SDL 1.2 blits, its music playing), each on an X server of
// its own, in the same rounds: both are brought to the same kind of moment (the
// idle main menu, a one-player match in each of the game's modes, a two-player
// match, full screen on a 1920 by 1080 screen) and measured over the same
// seconds. Processor time is the scheduler's, in nanoseconds, of every thread of
// the program and of its X server; peak resident memory is read at the end of
// each moment. Prints a table of medians with their ranges over the rounds,
// then, from the one-player blob match, the time from a key press to the first
// changed pixel of each.
//   zimbrel_peer_bench [rounds [seconds a round]] [--game FOLDER] [--only TEXT]
// FOLDER holds another build's zimbrel, measured in place of this one (the
// data folder stays this build's); TEXT picks the moments whose names hold it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/harness/GameWindow.h"
#include "tests/harness/Harness.h"

namespace fs = std::filesystem;
using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;

namespace {

constexpr const char *kPeer = "/usr/games/flobopuyo";

int gRounds = 7;
int gRoundMs = 2000;
std::string gOtherGame;
std::string gOnly;
std::string gShots; // where a picture of each moment goes, when set

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Range(const std::vector<double> &v, const char *format = "%.2f") {
    if (v.empty()) return "";
    char text[112], low[32], high[32], mid[32];
    std::snprintf(mid, sizeof mid, format, Median(v));
    std::snprintf(low, sizeof low, format, *std::min_element(v.begin(), v.end()));
    std::snprintf(high, sizeof high, format, *std::max_element(v.begin(), v.end()));
    std::snprintf(text, sizeof text, "%s (%s-%s)", mid, low, high);
    return text;
}

// One moment of both programs, as the table shows it.
struct sMoment {
    std::string name;
    bool fullScreen;
    int players;  // 0: the idle main menu
    int gameMode; // the game's: 0 blobs, 1 animals and food, 2 water
};

struct sResult {
    sMoment moment;
    // Per round, % of one core.
    std::vector<double> game, gameX, peer, peerX;
    long gamePeakKb = 0, peerPeakKb = 0;
    // Key press to first changed pixel, ms, per press (the one-player blob match only).
    std::vector<double> gameLatency, peerLatency;
};

constexpr int kLatencyPresses = 15;

double NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Key press to the first changed pixel of the player's well (of the picture
// in the area given, from left to right as shares of its width): the arrow keys
// pressed through XTest (libXtst, loaded at run time), Left and Right in
// turn, each moving the pair a column; the well's pixels read back from the
// X server again and again until a fiftieth of them differ from the picture before the press (the pair
// falling changes far fewer), the time taken halfway through that reading.
// Between presses a wait of random length, so that they fall anywhere in the
// frame. Empty when XTest is missing.
std::vector<double> KeyToPixel(const CXvfb &x, harness::sRect area, double left, double right) {
    std::vector<double> out;
    using tFakeKey = int (*)(Display *, unsigned, int, unsigned long);
    void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
    const auto fakeKey = xtst ? reinterpret_cast<tFakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
    Display *d = fakeKey ? XOpenDisplay(x.display().c_str()) : nullptr;
    if (!d) return out;
    area.x += int(area.w * left);
    area.w = int(area.w * (right - left));
    const Window root = DefaultRootWindow(d);
    auto read = [&] {
        return XGetImage(d, root, area.x, area.y, unsigned(area.w), unsigned(area.h), AllPlanes, ZPixmap);
    };
    auto press = [&](const char *name) {
        const unsigned code = XKeysymToKeycode(d, XStringToKeysym(name));
        fakeKey(d, code, True, 0);
        XFlush(d);
        return code;
    };
    std::mt19937 random(7);
    const size_t enough = size_t(area.w) * size_t(area.h) / 50;
    for (int i = 0; i < kLatencyPresses; ++i) {
        XImage *before = read();
        if (!before) break;
        const double pressed = NowMs();
        const unsigned code = press(i % 2 ? "Right" : "Left");
        double seen = -1;
        while (seen < 0 && NowMs() - pressed < 500) {
            const double asked = NowMs();
            XImage *now = read();
            if (!now) break;
            const double got = NowMs();
            size_t changed = 0;
            for (int y = 0; y < area.h; ++y) {
                for (int px = 0; px < area.w; ++px) changed += XGetPixel(now, px, y) != XGetPixel(before, px, y);
            }
            XDestroyImage(now);
            if (changed >= enough) seen = (asked + got) / 2 - pressed;
        }
        XDestroyImage(before);
        fakeKey(d, code, False, 0);
        XFlush(d);
        harness::pause(300 + int(random() % 300));
        if (seen >= 0) out.push_back(seen);
    }
    XCloseDisplay(d);
    return out;
}

void Shot(const CXvfb &x, const std::string &name) {
    if (gShots.empty()) return;
    harness::run({"import", "-window", "root", gShots + "/" + name + ".png"}, {x.displayEnv()});
}

void Xdotool(const CXvfb &x, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    harness::run(arguments, {x.displayEnv()});
}

// The game from its start to the moment: settings written first (effects,
// music, group sizes, scenery, mode, difficulty), the start-up dialog skipped.
bool GameTo(const CXvfb &x, CGame &game, CGameWindow &window, const sMoment &m) {
    if (!gOtherGame.empty()) {
        std::error_code error;
        fs::copy_file(gOtherGame + "/zimbrel", game.folder() + "/zimbrel", fs::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    const int32_t prefs[7] = {7, 9, 2, 4, 0, m.gameMode, 0};
    std::FILE *f = std::fopen((game.folder() + "/prefs.raw").c_str(), "wb");
    if (!f) return false;
    std::fwrite(prefs, sizeof prefs, 1, f);
    std::fclose(f);
    if (!window.startWithoutDialog({m.fullScreen ? "--fullscreen" : "--windowed"}, {"SDL_AUDIODRIVER=dummy"}))
        return false;
    // Full screen scales the game space 2.25 times into 1440 by 1080, 240 pixels from the left.
    const double scale = m.fullScreen ? 2.25 : 1.0;
    const int originX = m.fullScreen ? 240 : 0;
    auto click = [&](int gx, int gy) { x.click(window.id(), originX + int(gx * scale), int(gy * scale)); };
    // The video driver notice (software drawing under Xvfb), then the menu
    // once its logo has dropped and its buttons have slid in.
    harness::pause(3000);
    click(400, 420);
    harness::pause(1500);
    if (m.players > 0) {
        click(320, m.players == 1 ? 170 : 203);
        harness::pause(1500);
        // Play, with the stored choices; the fade, the are-you-ready picture and the glass.
        click(320, 450);
    }
    Xdotool(x, {"mousemove", "--window", window.id(), std::to_string(originX + int(600 * scale)), "20"});
    harness::pause(m.players > 0 ? 8000 : 4000);
    return game.running();
}

// The peer from its start to the same kind of moment, with its keys: Enter on
// its first entry (one player) or the second (two), then Enter on its level.
pid_t PeerTo(const CXvfb &x, const std::string &home, const sMoment &m) {
    const pid_t pid = harness::spawn({kPeer}, {x.displayEnv(), "HOME=" + home, "SDL_AUDIODRIVER=dummy"}, home);
    if (pid <= 0 || x.waitWindow(".", 20000).empty()) return -1;
    harness::pause(2500);
    if (m.players > 0) {
        if (m.players == 2) x.pressKey("Down");
        x.pressKey("Return");
        harness::pause(700);
        x.pressKey("Return");
    }
    harness::pause(m.players > 0 ? 8000 : 4000);
    return pid;
}

sResult Measure(const sMoment &m) {
    sResult r{m, {}, {}, {}, {}, 0, 0, {}, {}};
    const int width = m.fullScreen ? 1920 : 1280, height = m.fullScreen ? 1080 : 1024;
    CXvfb gameX{width, height}, peerX{width, height};
    CGame game{gameX};
    CGameWindow window{gameX, game};
    const std::string peerHome = game.folder() + "/peer";
    fs::create_directory(peerHome);
    if (!gameX.ok() || !peerX.ok() || !GameTo(gameX, game, window, m)) {
        std::fprintf(stderr, "%s: the game did not get there\n%s", m.name.c_str(), game.log().c_str());
        std::exit(1);
    }
    const pid_t peer = PeerTo(peerX, peerHome, m);
    if (peer <= 0) {
        std::fprintf(stderr, "%s: the peer did not start\n", m.name.c_str());
        std::exit(1);
    }
    const std::string slug =
        std::to_string(m.players) + (m.fullScreen ? "-full" : "") + "-" + std::to_string(m.gameMode);
    Shot(gameX, "game-" + slug);
    Shot(peerX, "peer-" + slug);
    const pid_t pids[4] = {game.pid(), gameX.pid(), peer, peerX.pid()};
    std::vector<double> *out[4] = {&r.game, &r.gameX, &r.peer, &r.peerX};
    int64_t before[4];
    for (int i = 0; i < 4; ++i) before[i] = harness::processCpuNs(pids[i]);
    for (int round = 0; round < gRounds; ++round) {
        timespec t0, t1;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        harness::pause(gRoundMs);
        int64_t after[4];
        for (int i = 0; i < 4; ++i) after[i] = harness::processCpuNs(pids[i]);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        const double ns = double(t1.tv_sec - t0.tv_sec) * 1e9 + double(t1.tv_nsec - t0.tv_nsec);
        for (int i = 0; i < 4; ++i) {
            out[i]->push_back(double(after[i] - before[i]) / ns * 100.0);
            before[i] = after[i];
        }
    }
    r.gamePeakKb = harness::peakResidentKb(game.pid());
    r.peerPeakKb = harness::peakResidentKb(peer);
    // The player's well: the game's left one, the peer's right one.
    if (m.players == 1 && m.gameMode == 0 && !m.fullScreen) {
        harness::sRect area{};
        if (gameX.geometry(window.id(), area)) r.gameLatency = KeyToPixel(gameX, area, 20.0 / 640, 260.0 / 640);
        // The peer's picture, unscaled in the middle of its screen.
        const harness::sRect centre{(peerX.width() - 640) / 2, (peerX.height() - 480) / 2, 640, 480};
        r.peerLatency = KeyToPixel(peerX, centre, 412.0 / 640, 632.0 / 640);
    }
    if (!game.running()) {
        std::fprintf(stderr, "%s: the game ended\n%s", m.name.c_str(), game.log().c_str());
        std::exit(1);
    }
    kill(peer, SIGKILL);
    waitpid(peer, nullptr, 0);
    gameX.closeWindow(window.id());
    int code = -1;
    if (!game.waitExit(10000, code)) kill(game.pid(), SIGKILL);
    return r;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            gOtherGame = argv[++i];
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            gOnly = argv[++i];
        } else {
            plain.push_back(argv[i]);
        }
    }
    if (plain.size() > 0) gRounds = std::max(1, std::atoi(plain[0].c_str()));
    if (plain.size() > 1) gRoundMs = std::max(1, int(std::atof(plain[1].c_str()) * 1000));
    if (const char *shots = std::getenv("ZIMBREL_PEER_SHOTS")) gShots = shots;
    if (access(kPeer, X_OK) != 0) {
        std::fprintf(stderr, "no %s: apt-get install flobopuyo\n", kPeer);
        return 1;
    }
    const std::vector<sMoment> moments = {
        {"idle main menu", false, 0, 0},
        {"one-player match, blobs", false, 1, 0},
        {"one-player match, animals and food", false, 1, 1},
        {"one-player match, water", false, 1, 2},
        {"two-player match, blobs", false, 2, 0},
        {"two-player match, water", false, 2, 2},
        {"full screen 1920x1080, idle main menu", true, 0, 0},
        {"full screen 1920x1080, one-player match", true, 1, 0},
    };
    std::printf("| %d rounds of %.1f s: %% of a core, median (range) | Zimbrel | flobopuyo | ratio | with their X "
                "servers | X server's own: Zimbrel / flobopuyo | peak memory: Zimbrel / flobopuyo |\n",
                gRounds, gRoundMs / 1000.0);
    std::printf("|---|---|---|---|---|---|---|\n");
    sResult latency;
    for (const sMoment &m : moments) {
        if (m.name.find(gOnly) == std::string::npos) continue;
        const sResult r = Measure(m);
        std::vector<double> ratios, withX;
        for (size_t i = 0; i < r.game.size(); ++i) {
            ratios.push_back(r.peer[i] > 0 ? r.game[i] / r.peer[i] : 0);
            withX.push_back(r.peer[i] + r.peerX[i] > 0 ? (r.game[i] + r.gameX[i]) / (r.peer[i] + r.peerX[i]) : 0);
        }
        std::printf("| %s | %s | %s | %.2fx (%.2f-%.2f) | %.2fx (%.2f-%.2f) | %s / %s | %.1f / %.1f MB |\n",
                    m.name.c_str(), Range(r.game).c_str(), Range(r.peer).c_str(), Median(r.game) / Median(r.peer),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    (Median(r.game) + Median(r.gameX)) / (Median(r.peer) + Median(r.peerX)),
                    *std::min_element(withX.begin(), withX.end()), *std::max_element(withX.begin(), withX.end()),
                    Range(r.gameX).c_str(), Range(r.peerX).c_str(), r.gamePeakKb / 1024.0, r.peerPeakKb / 1024.0);
        std::fflush(stdout);
        if (!r.gameLatency.empty() || !r.peerLatency.empty()) latency = r;
    }
    if (!latency.gameLatency.empty() || !latency.peerLatency.empty()) {
        std::printf("\n| key press to first changed pixel, one-player match (%d presses each), ms: median (range) | "
                    "Zimbrel | flobopuyo | ratio |\n|---|---|---|---|\n",
                    kLatencyPresses);
        std::printf("| Left or Right, the pair a column over | %s (%zu) | %s (%zu) | %.2fx |\n",
                    Range(latency.gameLatency, "%.1f").c_str(), latency.gameLatency.size(),
                    Range(latency.peerLatency, "%.1f").c_str(), latency.peerLatency.size(),
                    Median(latency.peerLatency) > 0 ? Median(latency.gameLatency) / Median(latency.peerLatency) : 0);
    }
    return 0;
}
