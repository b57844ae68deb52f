// The whole game under Xvfb: a one-player match from the main menu, played by the
// computer against a human who only drops, through the end of a round and the next
// one, the continue prompt, and back to the menu. What the screen shows is matched against the
// pieces of the scenery's own panel picture.
#include "tests/harness/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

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

// The generator's Targa files: uncompressed, 32 bits, rows bottom first.
sPicture ReadTarga(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sPicture p;
    if (bytes.size() < 18 || bytes[16] != 32) return p;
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

// A piece of the panel picture, (x1, y1)-(x2, y2), drawn with its corner at (dx, dy).
struct sPiece {
    int x1, y1, x2, y2, dx, dy;
};

const sPiece kLoseLeft{889, 444, 1020, 512, 20 + 65, 150};
const sPiece kWinRight{889, 510, 1020, 578, 380 + 70, 150};
const sPiece kLevelCaption{654, 803, 738, 829, 279, 150};
const sPiece kContinue{827, 916, 1020, 965, 220, 200};
// Menu sheet pieces: the main menu's quit button, the pre-game heading.
const sPiece kQuit{829, 177, 921, 204, 274, 270};
const sPiece kHeading{2, 281, 225, 308, 200, 126};

class MatchE2E : public ::testing::Test {
protected:
    CXvfb x{1280, 1024};
    CGame game{x};
    std::string window;
    sRect area{};
    sPicture panel, crops;
    // The left player's preview box as the panel screen draws it, empty.
    sPiece emptyPreview{};

    // Settings file: effects, music, group sizes, scenery, game mode, difficulty.
    void Start(int32_t gameMode, int32_t skin) {
        const int32_t prefs[7] = {7, 9, 2, 4, skin, gameMode, 0};
        std::FILE *f = std::fopen((game.folder() + "/prefs.raw").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(prefs, sizeof prefs, 1, f);
        std::fclose(f);
        panel = ReadTarga(game.folder() + "/data/gfx/panel" + std::to_string(skin / 2 + 1) + ".tga");
        crops = ReadTarga(game.folder() + "/data/gfx/crops.tga");
        ASSERT_EQ(panel.width, 1024);
        ASSERT_EQ(crops.width, 1024);
        const int o = skin % 2 * 480;
        emptyPreview = {270, 63 + o, 310, 139 + o, 270, 63};

        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(game.start());
        const std::string dialog = x.waitWindow(kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << game.log();
        // "OK" (a window, not full screen) counts once the dialog has drawn itself; a
        // click lost on a busy machine is made again.
        sRect d;
        ASSERT_TRUE(x.geometry(dialog, d));
        const sRect okButton{d.x + 275, d.y + 176, 65, 16};
        for (int i = 0; i < 50 && x.screenshot().shareNear(okButton, {212, 208, 200}) < 0.9; ++i) harness::pause(100);
        for (int attempt = 0; attempt < 3 && window.empty() && !x.findWindows(kDialogTitle).empty(); ++attempt) {
            x.click(dialog, 307, 184);
            window = x.waitWindow(kGameTitle, 5000);
        }
        // A loaded machine may take a while to open the game window.
        if (window.empty()) window = x.waitWindow(kGameTitle, 30000);
        ASSERT_FALSE(window.empty()) << game.log();
        ASSERT_TRUE(x.geometry(window, area));
        ASSERT_NO_FATAL_FAILURE(StartOnePlayerMatch());
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, panel, kLevelCaption); }, 20000))
            << "no match screen\n" << game.log();
        ASSERT_TRUE(WaitForPlay()) << "the glass did not open\n" << game.log();
    }

    // The road into a one-player match: past the video driver notice (Xvfb draws in
    // software), "1 PLAYER" in the main menu, then Play with the stored choices.
    void StartOnePlayerMatch() {
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return s.shareNear(On({0, 0, 640, 480}), {0, 0, 0}) < 0.5; },
                            10000));
        harness::pause(200);
        x.click(window, 400, 420);
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kQuit); }, 10000)) << "no main menu";
        x.click(window, 320, 170);
        ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kHeading); }, 10000)) << "no pre-game";
        x.click(window, 320, 450);
    }

    // The wells' pieces, the preview among them, show only while a round is played.
    bool WaitForPlay() {
        return WaitFor([&](const sImage &s) { return Match(s, emptyPreview) < 0.7 && !Shows(s, kLoseLeft); }, 60000);
    }

    // The share of the piece's opaque pixels that the screen shows as they are.
    double Match(const sImage &shot, const sPiece &p, int slack = 0) const { return Match(shot, panel, p, slack); }
    double Match(const sImage &shot, const sPicture &sheet, const sPiece &p, int slack = 0) const {
        int opaque = 0, same = 0;
        for (int y = p.y1; y < p.y2; ++y)
            for (int xx = p.x1; xx < p.x2; ++xx) {
                const uint8_t *px = &sheet.rgba[(size_t(y) * sheet.width + xx) * 4];
                if (px[3] != 255) continue;
                ++opaque;
                const harness::sColour c = shot.at(area.x + p.dx + xx - p.x1, area.y + p.dy + y - p.y1);
                same += std::abs(c.r - px[0]) <= 10 + slack && std::abs(c.g - px[1]) <= 10 + slack &&
                        std::abs(c.b - px[2]) <= 10 + slack;
            }
        return opaque ? double(same) / opaque : 0;
    }
    bool Shows(const sImage &shot, const sPiece &p) const { return Match(shot, p) > 0.95; }
    bool Shows(const sImage &shot, const sPicture &sheet, const sPiece &p) const { return Match(shot, sheet, p) > 0.95; }

    bool WaitFor(const std::function<bool(const sImage &)> &seen, int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 150) {
            if (seen(x.screenshot())) return true;
            harness::pause(150);
        }
        return false;
    }

    // The game space's rectangle r on the screen.
    sRect On(const sRect &r) const { return {area.x + r.x, area.y + r.y, r.w, r.h}; }

    // Pixels of r that differ between two shots.
    int Changed(const sImage &a, const sImage &b, const sRect &r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int xx = r.x; xx < r.x + r.w; ++xx) {
                const harness::sColour p = a.at(area.x + xx, area.y + y), q = b.at(area.x + xx, area.y + y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
            }
        return n;
    }

    void HoldDown(bool down) {
        harness::run({"xdotool", down ? "keydown" : "keyup", "Down"}, {x.displayEnv()});
    }

    // Holds the drop key until the human's well overflows and the round's signs show.
    void LoseARound() {
        HoldDown(true);
        const bool ended =
            WaitFor([&](const sImage &s) { return Shows(s, kLoseLeft) && Shows(s, kWinRight); }, 60000);
        HoldDown(false);
        ASSERT_TRUE(ended) << "the round did not end\n" << game.log();
    }

    void ExpectBackInTheMenuAndQuit() {
        // The pointer off the menu's buttons, which swell under it.
        harness::run({"xdotool", "mousemove", "--window", window, "600", "20"}, {x.displayEnv()});
        x.pressKey("Escape");
        EXPECT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, crops, kQuit); }, 10000)) << "no menu after the match";
        ASSERT_TRUE(x.closeWindow(window));
        int code = -1;
        ASSERT_TRUE(game.waitExit(10000, code)) << game.log();
        EXPECT_EQ(code, 0) << game.log();
    }
};

// Blob, animals-and-food and water mode, on an even and an odd scenery.
class EveryMode : public MatchE2E, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(EveryMode, ComputerPlaysHumanLosesNextRoundEscapeLeaves) {
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().first, GetParam().second));
    // Play runs inside the wells only: their frame, the middle column's captions and the
    // strip above them stay put.
    harness::pause(1000);
    const sImage a = x.screenshot();
    harness::pause(1500);
    const sImage b = x.screenshot();
    EXPECT_GT(Changed(a, b, {20, 20, 241, 421}), 100) << "nothing moves in the left well";
    EXPECT_GT(Changed(a, b, {380, 20, 241, 421}), 100) << "nothing moves in the right well";
    EXPECT_EQ(Changed(a, b, {0, 0, 640, 20}), 0);
    EXPECT_EQ(Changed(a, b, {0, 0, 20, 480}), 0);
    EXPECT_EQ(Changed(a, b, {622, 0, 18, 480}), 0);
    EXPECT_TRUE(Shows(b, kLevelCaption));

    ASSERT_NO_FATAL_FAILURE(LoseARound());
    // The wells drain, the glass closes over the signs and opens on a new round.
    EXPECT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, emptyPreview); }, 60000)) << "no glass";
    EXPECT_TRUE(WaitForPlay()) << "no new round";
    ExpectBackInTheMenuAndQuit();
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Values(std::make_pair(0, 0), std::make_pair(1, 3), std::make_pair(2, 4)));

// Two lost rounds give the computer the set: the prompt asks to continue; yes starts a
// new set, and Escape then leaves.
TEST_F(MatchE2E, ComputerSetBringsTheContinuePrompt) {
    ASSERT_NO_FATAL_FAILURE(Start(0, 1));
    ASSERT_NO_FATAL_FAILURE(LoseARound());
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, emptyPreview); }, 60000));
    ASSERT_TRUE(WaitForPlay());
    ASSERT_NO_FATAL_FAILURE(LoseARound());
    ASSERT_TRUE(WaitFor([&](const sImage &s) { return Shows(s, kContinue); }, 60000)) << "no prompt";
    // The yes button's middle, in window coordinates: its area plus the pointer's offset.
    x.mouseDown(window, 280 + 8, 270 + 4);
    harness::pause(100);
    x.mouseUp();
    EXPECT_TRUE(WaitForPlay()) << "no new set";
    EXPECT_TRUE(game.running());
    ExpectBackInTheMenuAndQuit();
}

} // namespace
