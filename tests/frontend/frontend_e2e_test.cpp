// The whole game under Xvfb, as a new player meets it: the start-up dialog, the
// video driver notice, the main menu, the options, the pre-game screen and a
// match, then a second start that shows what was chosen. What the screen shows
// is matched against the game's own pictures.
#include "tests/harness/GameWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "shell/NoAcceleration.h"

using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;
using harness::kMenuQuit;
using harness::kPreGameHeading;
using harness::sImage;
using harness::sPicture;
using harness::sPiece;
using harness::sRect;

namespace {

// The options screen's music caption, on the menu sheet.
const sPiece kMusicCaption{227, 250, 340, 278, 20, 195};
// The scenery thumbnail s.
sPiece Thumbnail(int s) { return {152 * s + 1, 73, 152 * s + 149, 173, 416, 180}; }
// The match panel's "level" caption, and the strip above the wells of scenery s.
const sPiece kLevelCaption{654, 803, 738, 829, 279, 150};
sPiece PanelTop(int s) { return {0, s % 2 * 480, 640, s % 2 * 480 + 18, 0, 0}; }

// What the player chooses, and so what prefs.raw must hold afterwards:
// effects, music, water group, blob group, scenery, game mode, difficulty.
const int32_t kChosen[7] = {8, 4, 3, 4, 5, 2, 1};
const int kChosenSkin = 5;

// Where each screen's choices show: the volume bars with the scenery thumbnail,
// and the pre-game selectors.
const sRect kOptionsChoices{171, 180, 400, 100};
const sRect kPreGameChoices{0, 255, 640, 140};
// How long a screen may take to come in on a loaded machine.
const int kScreenMs = 30000;

class FrontEndE2E : public ::testing::Test {
protected:
    CXvfb x{1280, 1024};
    CGame game{x};
    CGameWindow window{x, game};
    sPicture sprites;

    void SetUp() override {
        ASSERT_TRUE(x.ok());
        ASSERT_EQ(window.menuSheet().width, 1024);
        sprites = window.picture("gfx/megaplanche.tga");
        ASSERT_EQ(sprites.width, 1024);
    }

    // Starts the game and plays in a window; the notice is left with the
    // continue button, into the main menu, or with the help button.
    void StartAndPassTheNotice(bool driverHelp = false) {
        ASSERT_TRUE(window.startToDialog()) << game.log();
        ASSERT_TRUE(window.takeOk()) << game.log();
        ASSERT_TRUE(window.passNotice(driverHelp)) << game.log();
        if (!driverHelp) {
            ASSERT_TRUE(window.waitMainMenu()) << "the main menu did not come in\n" << game.log();
        }
    }

    // A click in the game space, then one frame or two for the game to see the release.
    void Click(int gx, int gy) {
        window.click(gx, gy);
        harness::pause(150);
    }

    // A shot once r has stopped changing (a button under the pointer a moment
    // ago relaxes over a few frames), however slowly the game runs.
    sImage Settled(const sRect &r) {
        sImage previous = x.screenshot();
        for (int i = 0; i < 100; ++i) {
            x.waitFrames(7);
            sImage now = x.screenshot();
            if (window.changed(previous, now, r) == 0) return now;
            previous = now;
        }
        ADD_FAILURE() << "the screen does not settle";
        return previous;
    }

    // The game mode (0 blob, 1 animals and food, 2 water) of the critter whose
    // sprite tile best matches the 40 by 38 cell at (dx, dy); -1 if none fits.
    int ModeOfCritterAt(const sImage &shot, int dx, int dy) const {
        int best = -1;
        double bestShare = 0.9;
        for (int tile = 0; tile < 228; ++tile) {
            const int L = tile % 24 * 42, T = tile / 24 * 39;
            const double share = window.match(shot, sprites, {L + 1, T + 1, L + 41, T + 39, dx, dy});
            if (share > bestShare) {
                bestShare = share;
                best = tile;
            }
        }
        if (best < 0) return -1;
        if (best < 84 || (best >= 205 && best <= 220)) return 2;
        if (best >= 104 && best < 136) return 0;
        if (best >= 180 && best <= 204) return 1;
        return -1;
    }

    std::vector<uint8_t> Prefs() const {
        std::ifstream in(game.folder() + "/prefs.raw", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void ExpectExit() {
        int code = -1;
        ASSERT_TRUE(game.waitExit(10000, code)) << "the game did not end\n" << game.log();
        EXPECT_EQ(code, 0) << game.log();
    }
};

TEST_F(FrontEndE2E, ChoicesLeadToTheMatchAndComeBackOnTheNextStart) {
    StartAndPassTheNotice();

    // Options: the music bar dragged to 4, effects + to 8, the scenery back twice
    // from 0, past the random one, to 5.
    Click(320, 250);
    ASSERT_TRUE(window.waitShows(window.menuSheet(), kMusicCaption, kScreenMs)) << "no options";
    Click(209, 215);
    Click(310, 262);
    Click(390, 240);
    harness::pause(150);
    Click(390, 240);
    window.pointerAway();
    const sImage options = Settled(kOptionsChoices);
    EXPECT_TRUE(window.shows(options, window.menuSheet(), Thumbnail(kChosenSkin)));

    // Back, then one player: water mode on the press of its caption, medium, groups of 3.
    Click(40, 470);
    ASSERT_TRUE(window.waitMainMenu()) << "no main menu";
    Click(320, 170);
    ASSERT_TRUE(window.waitShows(window.menuSheet(), kPreGameHeading, kScreenMs)) << "no pre-game screen";
    Click(500, 270);
    Click(430, 375);
    Click(445, 340);
    window.pointerAway();
    const sImage preGame = Settled(kPreGameChoices);

    // Play: the match comes up on scenery 5's panel, dealing water-mode critters.
    Click(320, 450);
    const sPicture panel = window.picture("gfx/panel" + std::to_string(kChosenSkin / 2 + 1) + ".tga");
    ASSERT_TRUE(window.waitShows(panel, kLevelCaption, kScreenMs)) << "no match\n" << game.log();
    // The preview fills once the glass has opened.
    sImage match;
    EXPECT_TRUE(window.waitFor(
        [&](const sImage &s) {
            match = s;
            return ModeOfCritterAt(s, 270, 63) >= 0;
        },
        kScreenMs))
        << "no critters in the preview";
    EXPECT_TRUE(window.shows(match, panel, PanelTop(kChosenSkin)));
    const sPicture otherPanel = window.picture("gfx/panel1.tga");
    EXPECT_FALSE(window.shows(match, otherPanel, PanelTop(0))) << "the sceneries cannot be told apart";
    EXPECT_EQ(ModeOfCritterAt(match, 270, 63), 2);
    EXPECT_EQ(ModeOfCritterAt(match, 270, 101), 2);

    // Escape: back to the main menu, whose buttons slide in again; then quit.
    x.pressKey("Escape");
    ASSERT_TRUE(window.waitMainMenu()) << "no menu after the match";
    Click(320, 290);
    ExpectExit();
    std::vector<uint8_t> expected(28);
    for (int i = 0; i < 7; ++i)
        for (int b = 0; b < 4; ++b) expected[i * 4 + b] = static_cast<uint8_t>(uint32_t(kChosen[i]) >> (8 * b));
    EXPECT_EQ(Prefs(), expected);

    // The next start shows the same volumes, scenery, mode, difficulty and group size.
    StartAndPassTheNotice();
    Click(320, 250);
    ASSERT_TRUE(window.waitShows(window.menuSheet(), kMusicCaption, kScreenMs));
    window.pointerAway();
    EXPECT_LT(window.changed(options, Settled(kOptionsChoices), kOptionsChoices), 20);
    Click(40, 470);
    ASSERT_TRUE(window.waitMainMenu());
    Click(320, 170);
    ASSERT_TRUE(window.waitShows(window.menuSheet(), kPreGameHeading, kScreenMs));
    window.pointerAway();
    EXPECT_LT(window.changed(preGame, Settled(kPreGameChoices), kPreGameChoices), 20);
    ASSERT_TRUE(x.closeWindow(window.id()));
    ExpectExit();
    EXPECT_EQ(Prefs(), expected);
}

// The notice's help button opens the driver page and ends the game at once,
// before any settings are read or written.
TEST_F(FrontEndE2E, DriverHelpOpensThePageAndQuits) {
    StartAndPassTheNotice(true);
    ExpectExit();
    EXPECT_EQ(game.openedUrls(), std::vector<std::string>{kDriverHelpURL});
    EXPECT_FALSE(game.fileExists("prefs.raw"));
}

} // namespace
