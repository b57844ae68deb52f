// The baselines of the whole-process measurements: a bare program that opens
// the game's 640 by 480 window through the kit, at the game's low thread
// priority, and does nothing but draw one full-screen picture and present it,
// paced by the kit (every 14 ms), until its window is closed or the given
// number of seconds has passed. Two pictures take turns, so that every frame
// differs from the one before in every pixel: the processor, which redraws
// only what changed, draws and presents the whole frame every time. It goes on while another window has the focus.
// It draws with the back end the kit chooses: ZIMBREL_RENDERER=opengl makes it
// the bare one-quad OpenGL program, =processor the bare processor-drawn frame
// presented through the window's surface.
//   zimbrel_bare_quad [seconds, 60] [window title, "Zimbrel bare quad"]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "tests/kit_graphic/TargaWriter.h"

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    KMiscTools::setMessageBoxHook([](const char *caption, const char *message) {
        std::fprintf(stderr, "box: %s: %s\n", caption, message);
        std::exit(1);
    });
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    KWindow window;
    if (!window.createGameWindow(640, 480, 16, true, argc > 2 ? argv[2] : "Zimbrel bare quad")) return 1;
    KGraphic::setGraphicQuality(false);

    // Pictures of the screen's size, as the match's prerendered background is.
    char pattern[] = "/tmp/zimbrel_bare_quad_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    KGraphic screens[2];
    bool loaded = true;
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/screen" + std::to_string(i) + ".tga";
        writeTarga(path, 640, 480, 24, [i](int x, int y) {
            return sRGBA{uint8_t(x + i), uint8_t(y), uint8_t(x ^ y), 255};
        });
        loaded = loaded && screens[i].loadPicture(path.c_str(), true, false, true);
    }
    std::filesystem::remove_all(folder);
    if (!loaded) return 1;

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int frame = 0; !KWindow::isQuit() && std::chrono::steady_clock::now() < end; ++frame) {
        KGraphic::setDefaultWorldView();
        screens[frame & 1].blitRect(0, 0, 640, 480, 0, 0);
        KWindow::flipBackBuffer(false);
    }
    return 0;
}
