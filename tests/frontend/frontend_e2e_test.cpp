// The whole game under Xvfb, as a new player meets it: the start-up dialog, the
// video driver notice, the main menu, the options, the pre-game screen and a
// match, then a second start that shows what was chosen. What the screen shows
// is matched against the game's own pictures.
#include "tests/harness/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "shell/NoAcceleration.h"

using harness::CGame;
using harness::CXvfb;
using harness::sImage;
using harness::sRect;

namespace {
const char *kDialogTitle = "^Welcome to Zimbrel !$";
const char *kGameTitle = "^Zimbrel$";

// A picture of the data folder, RGBA, rows top first.
struct sPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The generator's 32-bit Targa sheets, uncompressed.
sPicture ReadSheet(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sPicture p;
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32) return p;
    p.width = bytes[12] | bytes[13] << 8;
    p.height = bytes[14] | bytes[15] << 8;
    if (bytes.size() < 18 + size_t(p.width) * p.height * 4) return {};
    p.rgba.resize(size_t(p.width) * p.height * 4);
    const bool topFirst = bytes[17] & 0x20;
    for (int row = 0; row < p.height; ++row) {
        const uint8_t *src = &bytes[18 + size_t(row) * p.width * 4];
        uint8_t *dst = &p.rgba[size_t(topFirst ? row : p.height - 1 - row) * p.width * 4];
        for (int x = 0; x < p.width; ++x, src += 4, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    return p;
}

// A rectangle (x1, y1)-(x2, y2) of a sheet drawn with its corner at (dx, dy).
struct sPiece {
    int x1, y1, x2, y2, dx, dy;
};

// Menu sheet pieces at rest.
const sPiece kQuit{829, 177, 921, 204, 274, 270};
const sPiece kMusicCaption{227, 250, 340, 278, 20, 195};
const sPiece kHeading{2, 281, 225, 308, 200, 126};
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

class FrontEndE2E : public ::testing::Test {
protected:
    CXvfb x{1280, 1024};
    CGame game{x};
    std::string window;
    sRect area{};
    sPicture crops, sprites;

    void SetUp() override {
        ASSERT_TRUE(x.ok());
        crops = ReadSheet(game.folder() + "/data/gfx/crops.tga");
        sprites = ReadSheet(game.folder() + "/data/gfx/megaplanche.tga");
        ASSERT_EQ(crops.width, 1024);
        ASSERT_EQ(sprites.width, 1024);
    }

    // Starts the game and plays in a window; the notice, shown since Xvfb draws
    // in software, is left with the continue button or with the help button.
    void StartAndPassTheNotice(bool driverHelp = false) {
        ASSERT_TRUE(game.start());
        const std::string dialog = x.waitWindow(kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << game.log();
        // The dialog counts clicks once it has drawn its grey face (left of "Ok").
        sRect d;
        ASSERT_TRUE(x.geometry(dialog, d));
        const sRect okFace{d.x + 274, d.y + 176, 20, 16};
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return s.shareNear(okFace, {212, 208, 200}) > 0.9; }, 5000));
        x.click(dialog, 307, 184);
        window = x.waitWindow(kGameTitle);
        ASSERT_FALSE(window.empty()) << game.log();
        ASSERT_TRUE(x.geometry(window, area));
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return s.shareNear({area.x, area.y, 640, 480}, {0, 0, 0}) < 0.5; },
                            5000));
        harness::pause(200);
        if (driverHelp) {
            x.click(window, 571, 420);
            return;
        }
        x.click(window, 400, 420);
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kQuit); }, 10000))
            << "the main menu did not come in\n" << game.log();
    }

    // A click in the game space, then one frame or two for the game to see the release.
    void Click(int gx, int gy) {
        x.click(window, gx, gy);
        harness::pause(150);
    }

    // The pointer out of the way of everything that is compared.
    void PointerAway() {
        harness::run({"xdotool", "mousemove", "--window", window, "600", "20"}, {x.displayEnv()});
    }

    // The share of the piece's opaque pixels that the screen shows as they are.
    double Match(const sImage &shot, const sPicture &sheet, const sPiece &p) const {
        int opaque = 0, same = 0;
        for (int y = p.y1; y < p.y2; ++y)
            for (int xx = p.x1; xx < p.x2; ++xx) {
                const uint8_t *px = &sheet.rgba[(size_t(y) * sheet.width + xx) * 4];
                if (px[3] != 255) continue;
                ++opaque;
                const harness::sColour c = shot.at(area.x + p.dx + xx - p.x1, area.y + p.dy + y - p.y1);
                same += std::abs(c.r - px[0]) <= 10 && std::abs(c.g - px[1]) <= 10 && std::abs(c.b - px[2]) <= 10;
            }
        return opaque ? double(same) / opaque : 0;
    }
    bool Shows(const sImage &shot, const sPicture &sheet, const sPiece &p) const { return Match(shot, sheet, p) > 0.95; }

    bool WaitFor(const std::function<bool(const sImage &)> &seen, int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            if (seen(x.screenshot())) return true;
            harness::pause(100);
        }
        return false;
    }

    // A shot once r has stopped changing (a button under the pointer a moment
    // ago relaxes over a few frames).
    sImage Settled(const sRect &r) {
        sImage previous = x.screenshot();
        for (int i = 0; i < 30; ++i) {
            harness::pause(100);
            sImage now = x.screenshot();
            if (Changed(previous, now, r) == 0) return now;
            previous = now;
        }
        ADD_FAILURE() << "the screen does not settle";
        return previous;
    }

    // Pixels of the game-space rectangle r that differ between two shots.
    int Changed(const sImage &a, const sImage &b, const sRect &r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int xx = r.x; xx < r.x + r.w; ++xx) {
                const harness::sColour p = a.at(area.x + xx, area.y + y), q = b.at(area.x + xx, area.y + y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
            }
        return n;
    }

    // The game mode (0 blob, 1 animals and food, 2 water) of the critter whose
    // sprite tile best matches the 40 by 38 cell at (dx, dy); -1 if none fits.
    int ModeOfCritterAt(const sImage &shot, int dx, int dy) const {
        int best = -1;
        double bestShare = 0.9;
        for (int tile = 0; tile < 228; ++tile) {
            const int L = tile % 24 * 42, T = tile / 24 * 39;
            const double share = Match(shot, sprites, {L + 1, T + 1, L + 41, T + 39, dx, dy});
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
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kMusicCaption); }, 5000)) << "no options";
    Click(209, 215);
    Click(310, 262);
    Click(390, 240);
    harness::pause(150);
    Click(390, 240);
    PointerAway();
    const sImage options = Settled(kOptionsChoices);
    EXPECT_TRUE(Shows(options, crops, Thumbnail(kChosenSkin)));

    // Back, then one player: water mode on the press of its caption, medium, groups of 3.
    Click(40, 470);
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kQuit); }, 5000)) << "no main menu";
    Click(320, 170);
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kHeading); }, 5000)) << "no pre-game screen";
    Click(500, 270);
    Click(430, 375);
    Click(445, 340);
    PointerAway();
    const sImage preGame = Settled(kPreGameChoices);

    // Play: the match comes up on scenery 5's panel, dealing water-mode critters.
    Click(320, 450);
    const sPicture panel = ReadSheet(game.folder() + "/data/gfx/panel" + std::to_string(kChosenSkin / 2 + 1) + ".tga");
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, panel, kLevelCaption); }, 20000))
        << "no match\n" << game.log();
    // The preview fills once the glass has opened.
    sImage match;
    EXPECT_TRUE(WaitFor(
        [&](const sImage &s) {
            match = s;
            return ModeOfCritterAt(s, 270, 63) >= 0;
        },
        20000))
        << "no critters in the preview";
    EXPECT_TRUE(Shows(match, panel, PanelTop(kChosenSkin)));
    const sPicture otherPanel = ReadSheet(game.folder() + "/data/gfx/panel1.tga");
    EXPECT_FALSE(Shows(match, otherPanel, PanelTop(0))) << "the sceneries cannot be told apart";
    EXPECT_EQ(ModeOfCritterAt(match, 270, 63), 2);
    EXPECT_EQ(ModeOfCritterAt(match, 270, 101), 2);

    // Escape: back to the main menu, whose buttons slide in again; then quit.
    x.pressKey("Escape");
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kQuit); }, 10000)) << "no menu after the match";
    Click(320, 290);
    ExpectExit();
    std::vector<uint8_t> expected(28);
    for (int i = 0; i < 7; ++i)
        for (int b = 0; b < 4; ++b) expected[i * 4 + b] = static_cast<uint8_t>(uint32_t(kChosen[i]) >> (8 * b));
    EXPECT_EQ(Prefs(), expected);

    // The next start shows the same volumes, scenery, mode, difficulty and group size.
    StartAndPassTheNotice();
    Click(320, 250);
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kMusicCaption); }, 5000));
    PointerAway();
    EXPECT_LT(Changed(options, Settled(kOptionsChoices), kOptionsChoices), 20);
    Click(40, 470);
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kQuit); }, 5000));
    Click(320, 170);
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kHeading); }, 5000));
    PointerAway();
    EXPECT_LT(Changed(preGame, Settled(kPreGameChoices), kPreGameChoices), 20);
    ASSERT_TRUE(x.closeWindow(window));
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
