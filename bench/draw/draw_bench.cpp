// The cost of drawing one typical match frame, against one full-screen
// textured quad per frame, in the game window (under Xvfb: Mesa's software
// rasteriser). Every frame ends with glFinish so that the rasteriser's work
// is counted, not just the queuing of commands. Prints the medians and their
// ratio. Argument: the number of frames of each kind (400).
//
// A match frame: the prerendered background (one opaque full-screen copy),
// 150 critter sprites, 40 turned and zoomed pieces (stars, swelling buttons,
// banners) and the water of both wells, 2 x 119 one-pixel strips stretched
// at half opacity.
#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "tests/kit_graphic/TargaWriter.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<KGraphic> gBackground, gSprites, gPanel;

// A sprite sheet of round critters on transparent ground, 42 by 39 tiles.
sRGBA sheetPixel(int x, int y) {
    const int cx = x % 42 - 21, cy = y % 39 - 19;
    const bool inside = cx * cx + cy * cy < 18 * 18;
    return {uint8_t(x * 7), uint8_t(y * 3), uint8_t(200 - cx * 4), uint8_t(inside ? 255 : 0)};
}

std::unique_ptr<KGraphic> load(const std::string &folder, const char *name, int width, int height, int bits,
                               const tPixelFn &pixel) {
    const std::string path = folder + "/" + name;
    writeTarga(path, width, height, bits, pixel);
    auto picture = std::make_unique<KGraphic>();
    if (!picture->loadPicture(path.c_str(), true, false, true)) std::exit(1);
    std::filesystem::remove(path);
    return picture;
}

void drawBaseline() { gBackground->blitRect(0, 0, 640, 480, 0, 0); }

void drawMatchFrame(int frame) {
    KGraphic::setDefaultWorldView();
    gBackground->blitRect(0, 0, 640, 480, 0, 0);
    for (int i = 0; i < 150; ++i) {
        const int well = i < 66 ? 20 : 380;
        const int cell = i % 66;
        const int tile = (i * 7 + frame) % 200;
        const float left = float(tile % 24 * 42), top = float(tile / 24 * 39);
        const int16_t x = int16_t(i < 132 ? well + cell % 6 * 40 : 280 + i % 2 * 40);
        const int16_t y = int16_t(i < 132 ? 23 + cell / 6 * 38 : 60 + (i - 132) * 20);
        gSprites->blitAlphaRect(left + 1, top + 1, left + 41, top + 39, x, y);
    }
    for (int i = 0; i < 40; ++i) {
        const float left = float(i % 24 * 42);
        gPanel->blitAlphaRectFx(left + 1, 1, left + 41, 39, int16_t(40 + i * 14), int16_t(420 - i % 5 * 60),
                                float(frame * 3 + i * 9), 1 + 0.2f * float(i % 3), 0.8f);
    }
    KGraphic::setBlitColor(1, 1, 1, 0.5f);
    for (int well : {20, 380}) {
        float s = 641;
        for (int i = 2; i <= 238; i += 2, s += 2) {
            const float surface = 250 + 16 * std::sin(float(i + frame) * 0.02f);
            gPanel->stretchAlphaRect(s, 422, s + 2, 581, float(well + i), surface, float(well + i + 1), 440);
        }
    }
    KGraphic::setBlitColor(1, 1, 1, 1);
}

double processCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct sCost {
    double wallMs; // elapsed
    double cpuMs;  // processor time of all the program's threads, rasteriser included
};

double median(std::vector<double> &v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Median cost of one call of each frame kind. The kinds take turns, frame
// after frame, so that a change in the machine's load (other builds, other
// tests) falls on all of them alike.
std::vector<sCost> medianFrameCosts(const std::vector<std::function<void(int)>> &kinds, int rounds) {
    std::vector<std::vector<double>> wall(kinds.size()), cpu(kinds.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < kinds.size(); ++k) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuMs();
            kinds[k](round);
            glFinish();
            cpu[k].push_back(processCpuMs() - cpuStart);
            wall[k].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::vector<sCost> costs;
    for (size_t k = 0; k < kinds.size(); ++k) costs.push_back({median(wall[k]), median(cpu[k])});
    return costs;
}

} // namespace

int main(int argc, char **argv) {
    KMiscTools::setMessageBoxHook(
        [](const char *caption, const char *message) { std::fprintf(stderr, "box: %s: %s\n", caption, message); });
    // OpenGL unless ZIMBREL_RENDERER says otherwise (glFinish does nothing then).
    setenv("ZIMBREL_RENDERER", "opengl", 0);
    KWindow window;
    if (!window.createGameWindow(640, 480, 16, true, "draw_bench")) return 1;
    KGraphic::setGraphicQuality(false);
    char pattern[] = "/tmp/zimbrel_draw_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    gBackground = load(folder, "background.tga", 640, 480, 24, [](int x, int y) {
        return sRGBA{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255};
    });
    gSprites = load(folder, "megaplanche.tga", 1024, 1024, 32, sheetPixel);
    gPanel = load(folder, "panel1.tga", 1024, 1024, 32, sheetPixel);
    std::filesystem::remove_all(folder);

    // Presenting is timed without the 14 ms pacing.
    KWindow::_maxFrameRate = 0;
    const int rounds = std::max(argc > 1 ? std::atoi(argv[1]) : 400, 1);
    const std::vector<sCost> cost = medianFrameCosts({[](int) {
                                                          KGraphic::setDefaultWorldView();
                                                          drawBaseline();
                                                      },
                                                      drawMatchFrame,
                                                      [](int frame) {
                                                          drawMatchFrame(frame);
                                                          KWindow::flipBackBuffer(false);
                                                      }},
                                                     rounds);
    std::printf("median of %d frames each            elapsed   processor\n", rounds);
    const char *const names[] = {"one full-screen quad", "match frame", "match frame and present"};
    for (size_t k = 0; k < cost.size(); ++k) {
        std::printf("  %-28s %7.3f ms %7.3f ms\n", names[k], cost[k].wallMs, cost[k].cpuMs);
    }
    std::printf("match frame / full-screen quad: %.2f elapsed, %.2f processor\n", cost[1].wallMs / cost[0].wallMs,
                cost[1].cpuMs / cost[0].cpuMs);
    gBackground.reset();
    gSprites.reset();
    gPanel.reset();
    return 0;
}
