#include "tests/harness/GameWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;
using harness::kDialogTitle;
using harness::kGameTitle;
using harness::sColour;
using harness::sImage;
using harness::sRect;

namespace {
// Control centres inside the dialog's 375 by 244 client area.
const int kOkX = 307, kOkY = 184;
const int kQuitX = 217, kQuitY = 184;
const int kHelpX = 45, kHelpY = 184;
const int kCheckX = 200, kCheckY = 149;
const sColour kBlack{0, 0, 0};
// The face of the dialog's controls and of a bare window.
const sColour kFace{212, 208, 200};

// Where a window lies, as "x,y wxh".
std::string describe(const sRect &r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

class Shell : public ::testing::Test {
protected:
    CXvfb x{1280, 1024};
    CGame game{x};
    std::string dialog;

    // Clicks count once the dialog has drawn itself.
    void SetUp() override {
        CGameWindow window{x, game};
        ASSERT_TRUE(window.startToDialog()) << game.log();
        dialog = window.dialog();
    }

    void expectExit(int expected) {
        int code = -1;
        ASSERT_TRUE(game.waitExit(10000, code)) << "the game did not end\n" << game.log();
        EXPECT_EQ(code, expected) << game.log();
    }

    // The game window once its game space shows something other than its first black frame.
    std::string openedGameWindow(const sRect &gameSpace) {
        std::string window = x.waitWindow(kGameTitle, 30000);
        EXPECT_FALSE(window.empty()) << game.log();
        for (int waited = 0; waited < 30000 && x.screenshot().shareNear(gameSpace, kBlack) >= 0.5; waited += 100)
            harness::pause(100);
        return window;
    }

    // Where a window lies on the screen, as "x,y wxh".
    std::string placeOf(const std::string &window) {
        sRect r{-1, -1, -1, -1};
        EXPECT_TRUE(x.geometry(window, r));
        return describe(r);
    }
};

TEST_F(Shell, DialogShowsCentredAndIgnoresEscape) {
    sRect r{(1280 - 375) / 2, (1024 - 244) / 2, 375, 244};
    EXPECT_EQ(placeOf(dialog), describe(r));

    sImage before = x.screenshot();
    // Raised buttons: a light top edge and a dark bottom edge.
    sColour top = before.at(r.x + kOkX, r.y + 171), bottom = before.at(r.x + kOkX, r.y + 196);
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b + 200);

    // The client area is one picture: the window's grey shows on the controls'
    // own faces (the buttons and the check box's box) and nowhere else. Counted
    // in 3 by 3 blocks: a lettering's soft edge may pass through grey here and there.
    const sRect faces[] = {{270, 171, 75, 26}, {180, 171, 75, 26}, {8, 171, 75, 26}, {180, 142, 13, 13}};
    int bare = 0;
    for (int y = 0; y + 3 <= r.h; y += 3) {
        for (int x = 0; x + 3 <= r.w; x += 3) {
            const bool onFace = std::any_of(std::begin(faces), std::end(faces), [&](const sRect &f) {
                return x + 3 > f.x && x < f.x + f.w && y + 3 > f.y && y < f.y + f.h;
            });
            if (!onFace && before.shareNear({r.x + x, r.y + y, 3, 3}, kFace) == 1.0) ++bare;
        }
    }
    EXPECT_EQ(bare, 0) << "blocks of bare window grey beside the controls";

    x.pressKey("Escape");
    harness::pause(300);
    EXPECT_EQ(x.findWindows(kDialogTitle).size(), 1u) << "Escape must not end the dialog";
    EXPECT_TRUE(game.running());
}

TEST_F(Shell, QuitLeavesWithoutWindowOrSettings) {
    x.clickQueued(dialog, kQuitX, kQuitY);
    expectExit(0);
    EXPECT_TRUE(x.findWindows(kGameTitle).empty());
    EXPECT_FALSE(game.fileExists("prefs.raw"));
}

TEST_F(Shell, ButtonLooksPressedOnlyWhileHeldInside) {
    sRect r;
    ASSERT_TRUE(x.geometry(dialog, r));
    sRect quit{r.x + 180, r.y + 171, 75, 26};
    sImage up = x.screenshot();
    x.mouseDown(dialog, kQuitX, kQuitY);
    harness::pause(200);
    sImage held = x.screenshot();
    // Dragged off the button before release: nothing happens.
    x.mouseDown(dialog, 120, 60);
    harness::pause(100);
    x.mouseUp();
    harness::pause(200);
    sImage released = x.screenshot();

    // Just inside the edge a raised button is light and a pressed one dark.
    int upTop = up.at(quit.x + 37, quit.y + 1).r, heldTop = held.at(quit.x + 37, quit.y + 1).r;
    int releasedTop = released.at(quit.x + 37, quit.y + 1).r;
    EXPECT_GT(upTop, heldTop + 60);
    EXPECT_GT(releasedTop, heldTop + 60);
    EXPECT_TRUE(game.running()) << "releasing outside the button must not quit";
}

TEST_F(Shell, HelpOpensThePageAndKeepsTheDialog) {
    x.click(dialog, kHelpX, kHelpY);
    x.click(dialog, kHelpX, kHelpY);
    // The opener runs on its own, as slowly as the machine lets it.
    std::vector<std::string> urls = game.openedUrls();
    for (int waited = 0; waited < 10000 && urls.size() < 2; waited += 100) {
        harness::pause(100);
        urls = game.openedUrls();
    }
    ASSERT_EQ(urls.size(), 2u) << game.log();
    // The scratch folder's name holds a space, which must arrive encoded.
    std::string folder = game.folder();
    std::string encoded;
    for (char c : folder) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    EXPECT_EQ(urls[0], "file://" + encoded + "/data/help/index.html");
    EXPECT_EQ(urls[1], urls[0]);
    EXPECT_TRUE(game.fileExists("data/help/index.html"));
    EXPECT_EQ(x.findWindows(kDialogTitle).size(), 1u);
    x.clickQueued(dialog, kQuitX, kQuitY);
    expectExit(0);
}

TEST_F(Shell, OkOpensACentredWindowAndClosingItEndsTheGame) {
    x.clickQueued(dialog, kOkX, kOkY);
    sRect r{(1280 - 640) / 2, (1024 - 480) / 2, 640, 480};
    std::string window = openedGameWindow(r);
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(x.findWindows(kDialogTitle).empty());
    EXPECT_EQ(placeOf(window), describe(r));
    sImage shot = x.screenshot();
    EXPECT_LT(shot.shareNear(r, kBlack), 0.5) << "the window shows only black";
    EXPECT_EQ(shot.shareNear(sRect{0, 0, 1280, r.y}, kBlack), 1.0) << "drawing leaked outside the window";

    ASSERT_TRUE(x.closeWindow(window));
    expectExit(0);
    EXPECT_TRUE(game.fileExists("prefs.raw")) << "the settings are saved on the way out";
}

TEST_F(Shell, FullScreenShowsTheGameSpaceScaledWithBars) {
    sRect d;
    ASSERT_TRUE(x.geometry(dialog, d));
    sRect box{d.x + 182, d.y + 143, 9, 9}; // inside the check box's white square
    EXPECT_EQ(x.screenshot().shareNear(box, kBlack), 0.0);
    x.clickQueued(dialog, kCheckX, kCheckY);
    harness::pause(200);
    EXPECT_GT(x.screenshot().shareNear(box, kBlack), 0.15) << "no tick in the box";
    x.clickQueued(dialog, kOkX, kOkY);
    std::string window = openedGameWindow(sRect{0, 32, 1280, 960});
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(placeOf(window), "0,0 1280x1024");

    // 640 by 480 doubled is 1280 by 960: 32 black rows above and below.
    sImage shot = x.screenshot();
    EXPECT_EQ(shot.shareNear(sRect{0, 0, 1280, 32}, kBlack), 1.0);
    EXPECT_EQ(shot.shareNear(sRect{0, 992, 1280, 32}, kBlack), 1.0);
    EXPECT_LT(shot.shareNear(sRect{0, 32, 1280, 960}, kBlack), 0.5);
    // The game space reaches the first and the last row of the picture.
    EXPECT_LT(shot.shareNear(sRect{0, 32, 1280, 1}, kBlack), 0.5);
    EXPECT_LT(shot.shareNear(sRect{0, 991, 1280, 1}, kBlack), 0.5);

    ASSERT_TRUE(x.closeWindow(window));
    expectExit(0);
}
// The driver notice takes a new Enter from its first picture on, tapped however
// briefly, and never the Enter still held from the dialog's Ok.
TEST(ShellNotice, TakesANewEnterNotTheOneHeldFromTheDialog) {
    for (const bool heldOnOk : {true, false}) {
        SCOPED_TRACE(heldOnOk ? "Enter held 300 ms on Ok" : "Ok clicked, Enter at the first picture");
        CXvfb x{1280, 1024};
        CGame game{x};
        CGameWindow window{x, game};
        ASSERT_TRUE(window.startToDialog()) << game.log();
        ASSERT_TRUE(heldOnOk ? window.takeOkHoldingEnter(300) : window.takeOk()) << game.log();
        ASSERT_TRUE(window.waitFirstPicture()) << game.log();
        if (heldOnOk) {
            EXPECT_FALSE(window.waitMainMenu(1500)) << "the Enter held from the dialog passed the notice";
        }
        // Down and up at once, as a tap between two readings.
        ASSERT_EQ(harness::run({"xdotool", "key", "--delay", "0", "Return"}, {x.displayEnv()}), 0);
        EXPECT_TRUE(window.waitMainMenu()) << "the notice did not take a new Enter\n" << game.log();
    }
}

// The window at 3 times (the command line's), then 2 (chosen on the options
// screen): every click lands on what the pointer shows there, the notice's
// button, OPTIONS, 2X and BACK, and window.ini keeps the choice.
TEST(ShellScale, ClicksLandAtThreeAndTwoTimes) {
    CXvfb x{2048, 1536};
    CGame game{x};
    CGameWindow window{x, game};
    ASSERT_TRUE(window.startWithoutDialog({"--windowed", "--scale", "3"})) << game.log();
    EXPECT_EQ(window.scale(), 3);
    sRect r;
    ASSERT_TRUE(x.geometry(window.id(), r));
    EXPECT_EQ(describe(r), describe({(2048 - 1920) / 2, (1536 - 1440) / 2, 1920, 1440}));
    ASSERT_TRUE(window.passNotice()) << game.log();
    ASSERT_TRUE(window.waitMainMenu()) << "the notice's button missed at 3 times\n" << game.log();
    const harness::sPiece musicCaption{227, 250, 340, 278, 20, 195};
    window.click(320, 250);
    ASSERT_TRUE(window.waitShows(window.menuSheet(), musicCaption, 30000)) << "OPTIONS missed\n" << game.log();

    // 2X answers the pointer's tip, 8 left of and 14 above it.
    window.click(95 + 8, 339 + 14);
    const sRect twice{(2048 - 1280) / 2, (1536 - 960) / 2, 1280, 960};
    for (int waited = 0; waited < 30000 && !(x.geometry(window.id(), r) && describe(r) == describe(twice));
         waited += 100)
        harness::pause(100);
    EXPECT_EQ(describe(r), describe(twice)) << game.log();
    ASSERT_TRUE(window.findPlace());
    ASSERT_EQ(window.scale(), 2);
    ASSERT_TRUE(window.waitShows(window.menuSheet(), musicCaption, 30000)) << "no options at 2 times";
    window.click(40, 470);
    EXPECT_TRUE(window.waitMainMenu()) << "BACK missed at 2 times\n" << game.log();

    ASSERT_TRUE(x.closeWindow(window.id()));
    int code = -1;
    ASSERT_TRUE(game.waitExit(10000, code)) << game.log();
    EXPECT_EQ(code, 0);
    std::ifstream file(game.folder() + "/window.ini");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("scale = 2\n"), std::string::npos) << text;
}

// A scale whose window the screen cannot hold is refused before any window opens.
TEST(ShellScale, AScaleTheScreenCannotHoldIsRefused) {
    CXvfb x{1280, 1024};
    CGame game{x};
    ASSERT_TRUE(game.start({}, {"--scale", "3"}));
    int code = -1;
    ASSERT_TRUE(game.waitExit(10000, code)) << game.log();
    EXPECT_EQ(code, 2);
    EXPECT_NE(game.log().find("--scale 3: a window of 1920 by 1440 does not fit this screen"), std::string::npos)
        << game.log();
    EXPECT_TRUE(x.findWindows(kDialogTitle).empty());
}

// Without a desktop there is nothing to show: the game says so and fails.
TEST(ShellWithoutDisplay, ExitsWithCodeOneAndAMessage) {
    CXvfb x{640, 480};
    ASSERT_TRUE(x.ok());
    CGame game{x};
    ASSERT_TRUE(game.start({"DISPLAY="}));
    int code = -1;
    ASSERT_TRUE(game.waitExit(10000, code)) << game.log();
    EXPECT_EQ(code, 1);
    EXPECT_NE(game.log().find("Could not show the start-up dialog"), std::string::npos) << game.log();
    EXPECT_FALSE(game.fileExists("prefs.raw"));
}
} // namespace
