/*
 * Drives the game's windows by sending input through the X server and judging progress from
 * screenshots. A start goes through the dialog or skips it. Both ways end in waitGameWindow, which
 * stores the window's id, place and scale. Clicks, waits and comparisons convert game-space
 * positions with that stored place and scale, so they need an open window first, and findPlace
 * again after it moves or changes size.
 */
#include "tests/harness/GameWindow.h"

#include <algorithm>
#include <cstdlib>

namespace harness {

const char *const kDialogTitle = "^Welcome to Zimbrel !$";
const char *const kGameTitle = "^Zimbrel$";
const sPiece kMenuQuit{829, 177, 921, 204, 274, 270};
const sPiece kPreGameHeading{2, 281, 225, 308, 200, 126};

namespace {
// Inside the start-up dialog's client area: the centre of "Ok", and the grey
// face of the button left of its label, drawn with the rest of the dialog in
// one frame.
const int kOkX = 307, kOkY = 184;
const sRect kOkFace{274, 176, 20, 16};
const sColour kDialogGrey{212, 208, 200};
// On the video driver notice.
const int kNoticeContinueX = 400, kNoticeHelpX = 571, kNoticeButtonsY = 420;
// How long a loaded machine may take to start the game, open its window or draw
// the notice.
const int kSlowStartMs = 30000;
} // namespace

// The grey face is looked for at its place on the screen, the dialog's origin plus kOkFace,
// because screenshots cover the whole screen. Clearing _window keeps id() from returning the
// window of an earlier start.
bool CGameWindow::startToDialog(const std::vector<std::string> &extraEnv) {
    _window.clear();
    if (!_x.ok() || !_game.start(extraEnv)) return false;
    _dialog = _x.waitWindow(kDialogTitle, kSlowStartMs);
    sRect d;
    if (_dialog.empty() || !_x.geometry(_dialog, d)) return false;
    const sRect face{d.x + kOkFace.x, d.y + kOkFace.y, kOkFace.w, kOkFace.h};
    return waitFor([&](const sImage &s) { return s.shareNear(face, kDialogGrey) > 0.9; }, kSlowStartMs);
}

bool CGameWindow::takeOk() {
    _x.clickQueued(_dialog, kOkX, kOkY);
    return waitGameWindow();
}

bool CGameWindow::takeOkWithEnter() {
    _x.pressKey("Return");
    return waitGameWindow();
}

// One xdotool process does press, sleep and release, so no process start lengthens the hold; 150
// ms is passed as "0.150000" seconds.
bool CGameWindow::takeOkHoldingEnter(int ms) {
    run({"xdotool", "keydown", "Return", "sleep", std::to_string(ms / 1000.0), "keyup", "Return"}, {_x.displayEnv()});
    return waitGameWindow();
}

// The window counts as drawn once less than half of its 640 by 480 game space is black.
bool CGameWindow::waitFirstPicture() {
    return waitFor([&](const sImage &s) { return s.shareNear(on({0, 0, 640, 480}), {0, 0, 0}) < 0.5; }, kSlowStartMs);
}

bool CGameWindow::startWithoutDialog(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv) {
    _dialog.clear();
    return _x.ok() && _game.start(extraEnv, args) && waitGameWindow();
}

bool CGameWindow::waitGameWindow() {
    _window = _x.waitWindow(kGameTitle, kSlowStartMs);
    return !_window.empty() && findPlace();
}

bool CGameWindow::findPlace() {
    if (!_x.geometry(_window, _area)) return false;
    // Whole scales only, the smaller of the two sides and at least 1: 1280 by 960 gives 2, 1000 by
    // 960 gives min(1, 2) = 1.
    _scale = std::max(1, std::min(_area.w / 640, _area.h / 480));
    return true;
}

// True means the click was sent, not that the notice has gone; waitMainMenu tells that.
bool CGameWindow::passNotice(bool driverHelp) {
    if (!waitFirstPicture()) return false;
    // The first frame is up; the notice reads the button from the next ones on.
    pause(200);
    click(driverHelp ? kNoticeHelpX : kNoticeContinueX, kNoticeButtonsY);
    return true;
}

// The button is compared at its resting place, so one still sliding does not match.
bool CGameWindow::waitMainMenu(int timeoutMs) { return waitShows(menuSheet(), kMenuQuit, timeoutMs); }

bool CGameWindow::reachMainMenu(const std::vector<std::string> &extraEnv) {
    return startToDialog(extraEnv) && takeOk() && passNotice() && waitMainMenu();
}

sPicture CGameWindow::picture(const std::string &relative) const {
    return readTarga(_game.dataFolder() + "/" + relative);
}

const sPicture &CGameWindow::menuSheet() {
    // Width 0 stands for not yet read, so a read that left it 0 is tried again on the next call.
    if (!_menuSheet.width) _menuSheet = picture("gfx/crops.tga");
    return _menuSheet;
}

void CGameWindow::click(int gx, int gy) const { _x.click(_window, gx * _scale + _scale / 2, gy * _scale + _scale / 2); }

void CGameWindow::pointerAway() const {
    run({"xdotool", "mousemove", "--window", _window, std::to_string(600 * _scale), std::to_string(20 * _scale)},
        {_x.displayEnv()});
}

bool CGameWindow::waitFor(const std::function<bool(const sImage &)> &seen, int timeoutMs) const {
    // Only the pauses count towards the time-out, so slow screenshots lengthen the real wait. With
    // 0 no screenshot is taken.
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (seen(_x.screenshot())) return true;
        pause(100);
    }
    return false;
}

double CGameWindow::match(const sImage &shot, const sPicture &picture, const sPiece &p) const {
    if (!picture.width) return 0;
    int opaque = 0, same = 0;
    for (int y = p.y1; y < p.y2; ++y)
        for (int x = p.x1; x < p.x2; ++x) {
            const uint8_t *px = picture.at(x, y);
            // Pixels that are not fully opaque let the background through, so they have no say in
            // the share.
            if (px[3] != 255) continue;
            ++opaque;
            // One window pixel stands for each picture pixel: at scale 2, dx 274 reads column 274
            // * 2 + 1 = 549 of the window.
            const sColour c = shot.at(_area.x + (p.dx + x - p.x1) * _scale + _scale / 2,
                                      _area.y + (p.dy + y - p.y1) * _scale + _scale / 2);
            same += std::abs(c.r - px[0]) <= 10 && std::abs(c.g - px[1]) <= 10 && std::abs(c.b - px[2]) <= 10;
        }
    // A piece without opaque pixels gives 0, so it never counts as shown.
    return opaque ? static_cast<double>(same) / opaque : 0;
}

int CGameWindow::changed(const sImage &a, const sImage &b, const sRect &r) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const int wx = _area.x + x * _scale + _scale / 2, wy = _area.y + y * _scale + _scale / 2;
            const sColour p = a.at(wx, wy), q = b.at(wx, wy);
            // The three channel differences are summed: 10 + 10 + 10 is not yet a change, 31 in
            // one channel is.
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
    return n;
}

} // namespace harness
