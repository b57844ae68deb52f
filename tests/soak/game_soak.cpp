// Soaks the whole game under a private Xvfb: a two-player match with both
// players' keys pressed at random, then the menus clicked at random. Passes when
// the game never crashed, never showed a message box, and its resident memory
// grew by less than 1 MB in the match after its first minute (judged in matches
// of 2 minutes or more). Prints what it did and the memory curve.
//   zimbrel_game_soak [match seconds, 600] [menu seconds, 120] [seed]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/BoxCaptions.h"
#include "tests/harness/Harness.h"

using harness::CGame;
using harness::CXvfb;
using harness::sImage;

namespace {

const char *kGameTitle = "^Zimbrel$";
// Both players' keys (xdotool's names): turn, left, right, drop; then the other well's.
const char *const kKeys[] = {"Control_L", "Shift_L", "z", "c", "x", "space", "Control_R", "Left", "Right", "Down"};
// Where a click hits the main menu's quit button (its picture at 274, 270, 92 by 27,
// tested against the pointer less 8, 10), with a margin: left out of the random
// clicks so that the soak stays in the game.
const harness::sRect kQuitButton{280, 278, 97, 32};

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

class CSoak {
public:
    explicit CSoak(unsigned seed) : _random(seed) {}

    // Through the start-up dialog and the video driver notice into the main menu.
    bool Start() {
        if (!_x.ok() || !_game.start()) return Fail("the game did not start");
        const std::string dialog = _x.waitWindow("^Welcome to Zimbrel !$");
        harness::sRect d;
        if (dialog.empty() || !_x.geometry(dialog, d)) return Fail("no start-up dialog");
        const harness::sRect okFace{d.x + 274, d.y + 176, 20, 16};
        for (int i = 0; i < 50 && _x.screenshot().shareNear(okFace, {212, 208, 200}) < 0.9; ++i) harness::pause(100);
        _x.clickQueued(dialog, 307, 184);
        _window = _x.waitWindow(kGameTitle, 20000);
        if (_window.empty()) return Fail("no game window");
        harness::pause(1500);
        _x.click(_window, 400, 420);
        harness::pause(3000);
        return Alive();
    }

    // Two players, Play, then random keys; every few seconds a click where the
    // continue prompt's yes lies, so that a finished set goes on.
    bool Match(int seconds) {
        _x.click(_window, 320, 204);
        harness::pause(1500);
        _x.click(_window, 320, 450);
        std::uniform_int_distribution<size_t> key(0, std::size(kKeys) - 1);
        std::uniform_int_distribution<int> hold(20, 250);
        const int64_t start = Now();
        int64_t nextSample = start, nextYes = start + 5000, presses = 0;
        while (Now() - start < seconds * 1000LL) {
            harness::run({"xdotool", "keydown", kKeys[key(_random)], "sleep", Seconds(hold(_random)), "keyup",
                          kKeys[key(_random)]},
                         {_x.displayEnv()});
            ++presses;
            if (Now() >= nextYes) {
                _x.click(_window, 288, 274);
                nextYes += 5000;
            }
            if (Now() >= nextSample) {
                if (!Alive()) return false;
                _memory.push_back({(Now() - start) / 1000.0, ResidentKb(_game.pid())});
                nextSample += 1000;
            }
        }
        // Whatever is still held is let go.
        std::vector<std::string> release = {"xdotool"};
        for (const char *k : kKeys) release.insert(release.end(), {"keyup", k});
        harness::run(release, {_x.displayEnv()});
        std::printf("match: %d s, %lld key presses\n", seconds, static_cast<long long>(presses));
        return Alive();
    }

    // Escape back to the menus, then clicks anywhere but on Quit, with an Escape now and then
    // to leave a match that a click started.
    bool Menus(int seconds) {
        _x.pressKey("Escape");
        harness::pause(3000);
        std::uniform_int_distribution<int> gx(0, 639), gy(0, 479), wait(30, 400), escape(0, 19);
        const int64_t start = Now();
        int clicks = 0;
        while (Now() - start < seconds * 1000LL) {
            int x, y;
            do {
                x = gx(_random);
                y = gy(_random);
            } while (x >= kQuitButton.x && x < kQuitButton.x + kQuitButton.w && y >= kQuitButton.y &&
                     y < kQuitButton.y + kQuitButton.h);
            _x.click(_window, x, y);
            ++clicks;
            if (escape(_random) == 0) _x.pressKey("Escape");
            harness::pause(wait(_random));
            if (clicks % 20 == 0 && !Alive()) return false;
        }
        std::printf("menus: %d s, %d clicks\n", seconds, clicks);
        return Alive();
    }

    bool Quit() {
        _x.closeWindow(_window);
        int code = -1;
        if (!_game.waitExit(15000, code)) return Fail("the game did not end after a close request");
        if (code != 0) return Fail(("the game ended with code " + std::to_string(code)).c_str());
        // Boxes that could not be drawn were printed.
        if (!BoxesIn(_game.log(), _game.folder() + "/").empty()) return Fail("the game printed a message box");
        return true;
    }

    // Growth after the settling time, against the highest resident size reached by then.
    bool MemoryFlat(double settleSeconds) const {
        long settled = 0, later = 0;
        for (const auto &[t, kb] : _memory) {
            long &peak = t <= settleSeconds ? settled : later;
            peak = std::max(peak, kb);
        }
        std::printf("resident memory in the match (s: MB):");
        for (size_t i = 0; i < _memory.size(); i += std::max<size_t>(1, _memory.size() / 12))
            std::printf(" %.0f: %.1f", _memory[i].first, _memory[i].second / 1024.0);
        std::printf("\nhighest %.1f MB up to %.0f s, %.1f MB after: growth %+ld KB\n", settled / 1024.0, settleSeconds,
                    later / 1024.0, later - settled);
        return later - settled < 1024;
    }

private:
    static int64_t Now() {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
    static std::string Seconds(int ms) {
        std::ostringstream s;
        s << ms / 1000.0;
        return s.str();
    }

    // The game still runs and shows no window but its own.
    bool Alive() {
        int code = -1;
        if (_game.waitExit(0, code)) {
            return Fail(("the game ended with code " + std::to_string(code) + " (128 + n: signal n)").c_str());
        }
        for (const std::string &w : _x.findWindows(".")) {
            if (w == _window) continue;
            std::string name;
            harness::run({"xdotool", "getwindowname", w}, {_x.displayEnv()}, &name);
            return Fail(("a window came up: " + name).c_str());
        }
        return true;
    }

    bool Fail(const char *what) const {
        std::fprintf(stderr, "FAILED: %s\n%s", what, _game.log().c_str());
        return false;
    }

    CXvfb _x{1280, 1024};
    CGame _game{_x};
    std::string _window;
    std::mt19937 _random;
    std::vector<std::pair<double, long>> _memory;
};

} // namespace

int main(int argc, char **argv) {
    const int matchSeconds = argc > 1 ? std::atoi(argv[1]) : 600;
    const int menuSeconds = argc > 2 ? std::atoi(argv[2]) : 120;
    const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    std::printf("seed %u\n", seed);
    CSoak soak(seed);
    const bool ran = soak.Start() && soak.Match(matchSeconds) && soak.Menus(menuSeconds) && soak.Quit();
    // Memory is judged after the first minute, in runs long enough to have one after it.
    const bool judged = matchSeconds >= 120;
    if (!judged) std::printf("memory not judged in a match shorter than 2 minutes\n");
    const bool flat = ran && (!judged || soak.MemoryFlat(60.0));
    std::printf("%s\n", ran && flat ? "soak passed" : "soak FAILED");
    return ran && flat ? 0 : 1;
}
