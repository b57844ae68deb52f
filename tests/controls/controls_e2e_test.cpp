// The whole game without a mouse: once with the keyboard alone, once with a
// pad (SDL's virtual joystick inside the game, driven through ZIMBREL_TEST_PAD),
// from the start through the menus and a match that the input steers, back to
// the main menu and out. The pad is pulled out in the match, which waits for it.
#include "tests/harness/GameWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;
using harness::kPreGameHeading;
using harness::sImage;
using harness::sPiece;
using harness::sRect;

namespace {

// The match panel's "level" caption (the first scenery's panel).
const sPiece kLevelCaption{654, 803, 738, 829, 279, 150};
// A cell of the left well's bottom row on screen.
sRect BottomCell(int column) { return {20 + column * 40 + 4, 23 + 380 + 4, 32, 30}; }
// The left well.
const sRect kLeftWell{20, 23, 240, 418};
const int kScreenMs = 30000;

class NoMouseE2E : public ::testing::Test {
protected:
    CXvfb x{1280, 1024};
    CGame game{x};
    CGameWindow window{x, game};

    void SetUp() override { ASSERT_TRUE(x.ok()); }

    bool WaitPreGame() { return window.waitShows(window.menuSheet(), kPreGameHeading, kScreenMs); }
    bool WaitMatch() { return window.waitShows(window.picture("gfx/panel1.tga"), kLevelCaption, kScreenMs); }

    // In a match that has just begun: the glass opens, the first pair comes.
    sImage AfterTheGlassOpens() {
        x.waitFrames(260);
        return x.screenshot();
    }

    static constexpr int kCell = 32 * 30;

    // Drop held until the first pair lands in column 2 (a loaded machine may
    // take longer than the pair's 50-odd frames of fall), let go well before
    // the next pair can come down.
    void DropUntilLanded(const sImage &before, const std::function<void()> &press,
                         const std::function<void()> &release) {
        press();
        window.waitFor([&](const sImage &s) { return window.changed(before, s, BottomCell(2)) > kCell / 3; }, 10000);
        release();
        x.waitFrames(3);
    }

    // The first pair, moved one column left and dropped, lies in column 2 of
    // the bottom row and not in column 3, where it came in.
    void ExpectDroppedOneColumnLeft(const sImage &before) {
        const sImage after = x.screenshot();
        EXPECT_GT(window.changed(before, after, BottomCell(2)), kCell / 3) << "nothing landed in column 2";
        EXPECT_LT(window.changed(before, after, BottomCell(3)), kCell / 20) << "the pair landed where it came in";
    }

    void ExpectExitAndControlsWritten() {
        int code = -1;
        ASSERT_TRUE(game.waitExit(kScreenMs, code)) << "the game did not end\n" << game.log();
        EXPECT_EQ(code, 0) << game.log();
        std::ifstream in(game.folder() + "/controls.ini");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("[player2]\nturn = SPACE, R_CONTROL\n"), std::string::npos) << text.str();
    }
};

TEST_F(NoMouseE2E, KeyboardAloneFromTheDialogThroughAMatchToQuit) {
    ASSERT_TRUE(window.startToDialog()) << game.log();
    ASSERT_TRUE(window.takeOkWithEnter()) << game.log();
    ASSERT_TRUE(window.waitFirstPicture()) << game.log();
    harness::pause(200);
    x.pressKey("Return"); // the notice: Enter plays on
    ASSERT_TRUE(window.waitMainMenu()) << game.log();
    // Escape puts the focus on QUIT, whether or not a key woke it before; Down
    // goes round to 1 PLAYER.
    x.pressKey("Escape");
    x.pressKey("Down");
    x.pressKey("Return");
    ASSERT_TRUE(WaitPreGame()) << game.log();
    x.waitFrames(5);
    x.pressKey("Return"); // the focus wakes on Play
    x.pressKey("Return");
    ASSERT_TRUE(WaitMatch()) << game.log();
    const sImage before = AfterTheGlassOpens();
    x.pressKey("Left");
    DropUntilLanded(
        before,
        [&] {
            harness::run({"xdotool", "keydown", "Down"}, {x.displayEnv()});
        },
        [&] {
            harness::run({"xdotool", "keyup", "Down"}, {x.displayEnv()});
        });
    ExpectDroppedOneColumnLeft(before);
    x.pressKey("Escape");
    ASSERT_TRUE(window.waitMainMenu()) << game.log();
    x.pressKey("Escape"); // the focus goes to QUIT
    x.pressKey("Return");
    ExpectExitAndControlsWritten();
}

// The test's end of the pad's command pipe.
class CPadPipe {
public:
    explicit CPadPipe(const std::string &path) : _path(path) {
        mkfifo(path.c_str(), 0600);
        // Read and write, so opening waits for no reader and the pipe stays open.
        _fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~CPadPipe() {
        if (_fd >= 0) close(_fd);
        unlink(_path.c_str());
    }
    bool ok() const { return _fd >= 0; }
    void send(const std::string &command) const {
        const std::string line = command + "\n";
        EXPECT_EQ(write(_fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

private:
    std::string _path;
    int _fd = -1;
};

TEST_F(NoMouseE2E, VirtualPadThroughTheMenusAndAMatchPulledOutAndBack) {
    CPadPipe pad(game.folder() + "/pad");
    ASSERT_TRUE(pad.ok());
    const auto press = [&](const char *button) {
        pad.send(std::string("press ") + button);
        x.waitFrames(4);
        pad.send(std::string("release ") + button);
        x.waitFrames(4);
    };
    pad.send("plug");
    ASSERT_TRUE(window.startWithoutDialog({"--windowed"}, {"ZIMBREL_TEST_PAD=" + game.folder() + "/pad"}))
        << game.log();
    ASSERT_TRUE(window.waitFirstPicture()) << game.log();
    harness::pause(200);
    press("A"); // the notice plays on
    ASSERT_TRUE(window.waitMainMenu()) << game.log();
    press("BACK"); // the focus on QUIT
    press("DPAD_DOWN"); // round to 1 PLAYER
    press("A");
    ASSERT_TRUE(WaitPreGame()) << game.log();
    x.waitFrames(5);
    press("A");
    press("A");
    ASSERT_TRUE(WaitMatch()) << game.log();
    const sImage before = AfterTheGlassOpens();
    press("DPAD_LEFT");
    // The left stick down drops the pair.
    DropUntilLanded(
        before, [&] { pad.send("stick 0 32767"); }, [&] { pad.send("stick 0 0"); });
    ExpectDroppedOneColumnLeft(before);

    // Pulled out, the match stands still (the next pair would fall a pixel
    // every other frame); plugged in again, it goes on.
    pad.send("unplug");
    x.waitFrames(10);
    const sImage paused = x.screenshot();
    harness::pause(1500);
    EXPECT_EQ(window.changed(paused, x.screenshot(), kLeftWell), 0) << "the match went on without its pad";
    pad.send("plug");
    x.waitFrames(60);
    EXPECT_GT(window.changed(paused, x.screenshot(), kLeftWell), 0) << "the match did not go on";

    press("BACK"); // leaves the match
    ASSERT_TRUE(window.waitMainMenu()) << game.log();
    press("BACK"); // the focus goes to QUIT
    press("A");
    ExpectExitAndControlsWritten();
    EXPECT_NE(game.log().find("test pad plugged in: device 0, game controller yes"), std::string::npos) << game.log();
}

} // namespace
