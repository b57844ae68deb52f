#ifndef ZIMBREL_TESTS_HARNESS_GAMEWINDOW_H
#define ZIMBREL_TESTS_HARNESS_GAMEWINDOW_H

// The road every whole-program test takes into the game (start-up dialog, video
// driver notice, main menu) and what the game's window shows, compared with the
// generated pictures. Nothing here fails a test by itself: each step says
// whether it got there, and the test decides.

#include <functional>
#include <string>
#include <vector>

#include "tests/harness/Harness.h"
#include "tests/harness/Targa.h"

namespace harness {

// Window titles, as xdotool patterns.
extern const char *const kDialogTitle;
extern const char *const kGameTitle;

// A piece (x1, y1)-(x2, y2) of a picture, x2 and y2 exclusive, drawn with its
// top-left corner at (dx, dy) of the game space.
struct sPiece {
    int x1, y1, x2, y2, dx, dy;
};

// Menu sheet pieces that tell the front-end screens apart: the main menu's quit
// button at rest, the pre-game screen's heading.
extern const sPiece kMenuQuit;
extern const sPiece kPreGameHeading;

// The game of a CGame played in a window (not full screen) on the test's server.
class CGameWindow {
public:
    CGameWindow(const CXvfb &x, CGame &game) : _x(x), _game(game) {}

    // Starts the game and waits for the start-up dialog to draw itself.
    bool startToDialog(const std::vector<std::string> &extraEnv = {});
    const std::string &dialog() const { return _dialog; }
    // Takes the dialog's "Ok". True once the game window is open.
    bool takeOk();
    // The same with the Enter key, no pointer moved.
    bool takeOkWithEnter();
    // Enter held on "Ok" for exactly ms milliseconds, down and up in one go
    // (the dialog reads it from its events): true once the game window is open.
    bool takeOkHoldingEnter(int ms);
    // Waits for the window's first picture (the notice's, under Xvfb).
    bool waitFirstPicture();
    // Starts the game with options that skip the dialog (--windowed) and waits
    // for the game window.
    bool startWithoutDialog(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv = {});
    // Waits for the window's first picture, the video driver notice (Xvfb draws
    // in software), and takes its continue button, or its driver help button.
    bool passNotice(bool driverHelp = false);
    // Waits for the main menu with its buttons slid in.
    bool waitMainMenu(int timeoutMs = 30000);
    // All of the above, from a game not yet started to its main menu.
    bool reachMainMenu(const std::vector<std::string> &extraEnv = {});

    // The game window's id, "" before takeOk.
    const std::string &id() const { return _window; }
    // The window's scale (1 at 640 by 480, 2 at 1280 by 960 ...), read with its
    // place when it opened; findPlace reads both again after the window took
    // another size. Game-space positions below go through the scale.
    int scale() const { return _scale; }
    bool findPlace();
    // The game space's rectangle r on the screen.
    sRect on(const sRect &r) const {
        return {_area.x + r.x * _scale, _area.y + r.y * _scale, r.w * _scale, r.h * _scale};
    }

    // A picture of the game's data folder, e.g. "gfx/panel1.tga".
    sPicture picture(const std::string &relative) const;
    // The menu sheet, read once.
    const sPicture &menuSheet();

    // A left click at (gx, gy) of the game space (the middle of its square of
    // window pixels).
    void click(int gx, int gy) const;
    // The pointer to the top right, away from every button.
    void pointerAway() const;
    // Takes screenshots until one is seen; false after timeoutMs.
    bool waitFor(const std::function<bool(const sImage &)> &seen, int timeoutMs) const;
    // The share of the piece's opaque pixels that the shot shows as the picture
    // has them, within 10 per channel.
    double match(const sImage &shot, const sPicture &picture, const sPiece &p) const;
    bool shows(const sImage &shot, const sPicture &picture, const sPiece &p) const {
        return match(shot, picture, p) > 0.95;
    }
    // Waits for the screen to show the piece; false after timeoutMs.
    bool waitShows(const sPicture &picture, const sPiece &p, int timeoutMs) const {
        return waitFor([&](const sImage &s) { return shows(s, picture, p); }, timeoutMs);
    }
    // Pixels of the game-space rectangle r that differ between two shots (a
    // window pixel from each game pixel's square).
    int changed(const sImage &a, const sImage &b, const sRect &r) const;

private:
    bool waitGameWindow();

    const CXvfb &_x;
    CGame &_game;
    std::string _dialog, _window;
    sRect _area{};
    int _scale = 1;
    sPicture _menuSheet;
};

} // namespace harness

#endif
