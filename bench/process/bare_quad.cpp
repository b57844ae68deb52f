// The baselines of the whole-process measurements: a bare program that opens
// the game's 640 by 480 window through the kit, at the game's low thread
// priority, and does nothing but draw one full-screen picture and present it,
// paced by the kit (every 14 ms), until its window is closed or the given
// number of seconds has passed. It goes on while another window has the focus.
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

    // A picture of the screen's size, as the match's prerendered background is.
    char pattern[] = "/tmp/zimbrel_bare_quad_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = folder + "/screen.tga";
    writeTarga(path, 640, 480, 24, [](int x, int y) { return sRGBA{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255}; });
    KGraphic screen;
    const bool loaded = screen.loadPicture(path.c_str(), true, false, true);
    std::filesystem::remove_all(folder);
    if (!loaded) return 1;

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!KWindow::isQuit() && std::chrono::steady_clock::now() < end) {
        KGraphic::setDefaultWorldView();
        screen.blitRect(0, 0, 640, 480, 0, 0);
        KWindow::flipBackBuffer(false);
    }
    return 0;
}
