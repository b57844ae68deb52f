// The whole game under Xvfb: a one-player match from the main menu, played by the
// computer against a human who only drops, through the end of a round and the next
// one, the continue prompt, and back to the menu; and a match on random keys whose saved
// replay then verifies headless. What the screen shows is matched against the pieces of
// the scenery's own panel picture.
#include "tests/harness/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;
using harness::kPreGameHeading;
using harness::sImage;
using harness::sPicture;
using harness::sPiece;

namespace {

// Pieces of the panel picture.
const sPiece kLoseLeft{889, 444, 1020, 512, 20 + 65, 150};
const sPiece kWinRight{889, 510, 1020, 578, 380 + 70, 150};
const sPiece kLevelCaption{654, 803, 738, 829, 279, 150};
const sPiece kContinue{827, 916, 1020, 965, 220, 200};

class MatchE2E : public ::testing::Test {
protected:
    CXvfb x{1280, 1024};
    CGame game{x};
    CGameWindow window{x, game};
    sPicture panel;
    // The left player's preview box as the panel screen draws it, empty.
    sPiece emptyPreview{};

    // Settings file: effects, music, group sizes, scenery, game mode, difficulty.
    void Start(int32_t gameMode, int32_t skin, const std::vector<std::string> &extraEnv = {}) {
        const int32_t prefs[7] = {7, 9, 2, 4, skin, gameMode, 0};
        std::FILE *f = std::fopen((game.folder() + "/prefs.raw").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(prefs, sizeof prefs, 1, f);
        std::fclose(f);
        panel = window.picture("gfx/panel" + std::to_string(skin / 2 + 1) + ".tga");
        ASSERT_EQ(panel.width, 1024);
        ASSERT_EQ(window.menuSheet().width, 1024);
        const int o = skin % 2 * 480;
        emptyPreview = {270, 63 + o, 310, 139 + o, 270, 63};

        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(window.reachMainMenu(extraEnv)) << "no main menu\n" << game.log();
        // "1 PLAYER", then Play with the stored choices.
        window.click(320, 170);
        ASSERT_TRUE(window.waitShows(window.menuSheet(), kPreGameHeading, 10000)) << "no pre-game";
        window.click(320, 450);
        ASSERT_TRUE(window.waitShows(panel, kLevelCaption, 20000)) << "no match screen\n" << game.log();
        ASSERT_TRUE(WaitForPlay()) << "the glass did not open\n" << game.log();
    }

    // The wells' pieces, the preview among them, show only while a round is played.
    bool WaitForPlay() {
        return window.waitFor(
            [&](const sImage &s) { return window.match(s, panel, emptyPreview) < 0.7 && !Shows(s, kLoseLeft); }, 60000);
    }

    bool Shows(const sImage &shot, const sPiece &p) const { return window.shows(shot, panel, p); }
    bool WaitToShow(const sPiece &p, int timeoutMs) const { return window.waitShows(panel, p, timeoutMs); }

    void HoldDown(bool down) { harness::run({"xdotool", down ? "keydown" : "keyup", "Down"}, {x.displayEnv()}); }

    // Holds the drop key until the human's well overflows and the round's signs show.
    void LoseARound() {
        HoldDown(true);
        const bool ended =
            window.waitFor([&](const sImage &s) { return Shows(s, kLoseLeft) && Shows(s, kWinRight); }, 60000);
        HoldDown(false);
        ASSERT_TRUE(ended) << "the round did not end\n" << game.log();
    }

    void ExpectBackInTheMenuAndQuit() {
        // The pointer off the menu's buttons, which swell under it.
        window.pointerAway();
        x.pressKey("Escape");
        EXPECT_TRUE(window.waitMainMenu()) << "no menu after the match";
        ASSERT_TRUE(x.closeWindow(window.id()));
        int code = -1;
        ASSERT_TRUE(game.waitExit(10000, code)) << game.log();
        EXPECT_EQ(code, 0) << game.log();
    }
};

struct sMatchCase {
    int32_t gameMode, skin;
    const char *renderer; // ZIMBREL_RENDERER, null for the kit's own choice
};

// Blob, animals-and-food and water mode, on an even and an odd scenery, drawn
// by the back end the kit chooses (here the processor); water mode once more on
// OpenGL, so that both back ends play a whole match.
class EveryMode : public MatchE2E, public ::testing::WithParamInterface<sMatchCase> {};

std::string MatchCaseName(const ::testing::TestParamInfo<sMatchCase> &info) {
    static const char *const modes[] = {"Blob", "AnimalsAndFood", "Water"};
    return std::string(modes[info.param.gameMode % 3]) + "Scenery" + std::to_string(info.param.skin) +
           (info.param.renderer ? "OpenGL" : "");
}

TEST_P(EveryMode, ComputerPlaysHumanLosesNextRoundEscapeLeaves) {
    const sMatchCase &c = GetParam();
    std::vector<std::string> env;
    if (c.renderer) env.push_back(std::string("ZIMBREL_RENDERER=") + c.renderer);
    ASSERT_NO_FATAL_FAILURE(Start(c.gameMode, c.skin, env));
    // Play runs inside the wells only: their frame, the middle column's captions and the
    // strip above them stay put.
    // Frames, not seconds, however slowly the game runs.
    x.waitFrames(70);
    const sImage a = x.screenshot();
    x.waitFrames(100);
    const sImage b = x.screenshot();
    EXPECT_GT(window.changed(a, b, {20, 20, 241, 421}), 100) << "nothing moves in the left well";
    EXPECT_GT(window.changed(a, b, {380, 20, 241, 421}), 100) << "nothing moves in the right well";
    EXPECT_EQ(window.changed(a, b, {0, 0, 640, 20}), 0);
    EXPECT_EQ(window.changed(a, b, {0, 0, 20, 480}), 0);
    EXPECT_EQ(window.changed(a, b, {622, 0, 18, 480}), 0);
    EXPECT_TRUE(Shows(b, kLevelCaption));

    ASSERT_NO_FATAL_FAILURE(LoseARound());
    // The wells drain, the glass closes over the signs and opens on a new round.
    EXPECT_TRUE(WaitToShow(emptyPreview, 60000)) << "no glass";
    EXPECT_TRUE(WaitForPlay()) << "no new round";
    ExpectBackInTheMenuAndQuit();
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Values(sMatchCase{0, 0, nullptr}, sMatchCase{1, 3, nullptr},
                                           sMatchCase{2, 4, nullptr}, sMatchCase{2, 5, "opengl"}),
                         MatchCaseName);

// Two lost rounds give the computer the set: the prompt asks to continue; yes starts a
// new set, and Escape then leaves.
// A match played on random keys, a round lost and the next one begun, is saved when it
// is left; its replay plays the same match again headless, every second's wells as
// the game had them.
TEST_F(MatchE2E, RandomKeysMatchIsSavedAndItsReplayVerifies) {
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    std::mt19937 random(15);
    const char *const keys[] = {"Left", "Right", "Down", "space", "Up", "Control_R"};
    const auto mash = [&](int presses) {
        for (int i = 0; i < presses; ++i) {
            const std::string key = keys[random() % 6];
            harness::run({"xdotool", "keydown", key}, {x.displayEnv()});
            x.waitFrames(2 + static_cast<int>(random() % 12));
            harness::run({"xdotool", "keyup", key}, {x.displayEnv()});
            x.waitFrames(static_cast<int>(random() % 6));
        }
    };
    mash(40);
    ASSERT_NO_FATAL_FAILURE(LoseARound());
    ASSERT_TRUE(WaitForPlay()) << "no new round";
    mash(20);
    ExpectBackInTheMenuAndQuit();

    std::vector<std::string> replays;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(game.folder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("replay-", 0) == 0 && entry.path().extension() == ".replay") replays.push_back(entry.path());
    }
    ASSERT_EQ(replays.size(), 1u) << "the match left no replay, or more than one";
    std::string printed;
    EXPECT_EQ(harness::run({ZIMBREL_MATCHSIM, "--verify", replays[0], "--no-fps"}, {}, &printed, 60000), 0) << printed;
    EXPECT_NE(printed.find("every one as recorded"), std::string::npos) << printed;
}

TEST_F(MatchE2E, ComputerSetBringsTheContinuePrompt) {
    ASSERT_NO_FATAL_FAILURE(Start(0, 1));
    ASSERT_NO_FATAL_FAILURE(LoseARound());
    ASSERT_TRUE(WaitToShow(emptyPreview, 60000));
    ASSERT_TRUE(WaitForPlay());
    ASSERT_NO_FATAL_FAILURE(LoseARound());
    ASSERT_TRUE(WaitToShow(kContinue, 60000)) << "no prompt";
    // The yes button's middle, in window coordinates: its area plus the pointer's offset.
    x.mouseDown(window.id(), 280 + 8, 270 + 4);
    harness::pause(100);
    x.mouseUp();
    EXPECT_TRUE(WaitForPlay()) << "no new set";
    EXPECT_TRUE(game.running());
    ExpectBackInTheMenuAndQuit();
}

} // namespace
