// The main menu: its buttons, the slide-in, the year, the road to a match; and
// the areas of the video driver notice.
#include "tests/frontend/frontend_fixture.h"

#include "shell/NoAcceleration.h"

#include <algorithm>
#include <cmath>

namespace {

struct sMainCase {
    int32_t scroll;
    int x, y;
    bool down;
    ENUM_ACTION expected;
    int hovered; // the row that swells, -1 none
};

class MainButtons : public FrontEndTest, public ::testing::WithParamInterface<sMainCase> {};

// Hot spots are 8 left of and 10 above the pointer: "1 PLAYER" rests at
// (144, 150)-(495, 177), so the pointer answers from (152, 160) to (503, 187).
const sMainCase kMainCases[] = {
    {0, 152, 160, true, EPLAY1, 0},
    {0, 503, 187, true, EPLAY1, 0},
    {0, 151, 160, true, ENOTHING, -1},
    {0, 504, 187, true, ENOTHING, -1},
    {0, 300, 188, true, ENOTHING, -1},
    {0, 300, 210, true, EPLAY2, 1},
    {0, 300, 250, true, EOPTIONS, 2},
    {0, 300, 290, true, EQUIT, 3},
    {0, 300, 290, false, ENOTHING, 3},
    // While they slide the buttons neither answer nor swell.
    {20, 300, 290, true, ENOTHING, -1},
    {640, 300, 170, true, ENOTHING, -1},
};

TEST_P(MainButtons, AnswerThePressOnlyAtRest) {
    const sMainCase &c = GetParam();
    gDecaloScroll = c.scroll;
    Mouse(c.x, c.y, c.down);
    EXPECT_EQ(DisplayMenusMain(), c.expected);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(menuMain[row].sine > 0.0f, c.hovered == row) << "row " << row;
        // Drawn centred, shifted by the slide.
        const std::vector<fake::sBlit> drawn = Drawn(menuMain[row].x1, menuMain[row].y1);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].dx, c.scroll + (640 - (menuMain[row].x2 - menuMain[row].x1)) / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MainButtons, ::testing::ValuesIn(kMainCases));

// Holding the button on "QUIT" from the first frame: the logo lands in 20
// frames, the buttons slide in over the next 32 with the scroll sound at their
// start, and the press acts on the first frame they rest.
TEST_F(FrontEndTest, MenuComesInThenAnswersAHeldPress) {
    Mouse(320, 290, true);
    std::vector<int> scrollPlays;
    std::vector<float> quitX;
    fake::onPresent = [&](size_t n) {
        int plays = 0;
        for (const fake::sSoundCall &c : fake::soundCalls) plays += c.sound == snd_scrollMenu && c.op == "playSample";
        scrollPlays.push_back(plays);
        const fake::sFrame &frame = fake::presented.back();
        float x = -1;
        for (const fake::sBlit &b : frame.blits)
            if (b.x1 == 829 && b.y1 == 177) x = b.dx;
        quitX.push_back(x);
        if (n > 200) fake::quit = true;
    };
    DoTheMenu();

    ASSERT_EQ(fake::presented.size(), 52u) << "the press acts on the first frame at rest";
    EXPECT_EQ(scrollPlays[19], 0);
    EXPECT_EQ(scrollPlays[20], 1);
    EXPECT_EQ(scrollPlays[51], 1);
    EXPECT_EQ(quitX[19], 640 + 274);
    EXPECT_EQ(quitX[20], 620 + 274);
    EXPECT_EQ(quitX[51], 274);
    EXPECT_EQ(surf_menu, nullptr) << "the menu frees its pictures when it ends";
    EXPECT_EQ(snd_scrollMenu, nullptr);
}

struct sSwellCase {
    const char *name;
    int x, y;        // the pointer, button up, on the item
    float x1, y1;    // the item's source corner
    void (*frame)(); // one frame of the widget
};

class HoverSwell : public FrontEndTest, public ::testing::WithParamInterface<sSwellCase> {};

const sSwellCase kSwells[] = {
    {"MainButton", 320, 170, 1, 219, [] { DisplayMenusMain(); }},
    {"PreviousScenery", 390, 240, 750, 1, [] { DisplaySkinSelection(); }},
    {"BackButton", 40, 470, 924, 177, [] { DoTheBackButton(); }},
};

// Under the pointer the phase grows by 0.1 a frame and wraps to 0 on reaching
// 6.28: the item swells to 1.2 times its size and back every 63 frames, drawn
// plainly at phase 0. Away from it the phase falls by 0.2 a frame to 0.
TEST_P(HoverSwell, RepeatsEvery63FramesAndRelaxesTwiceAsFast) {
    const sSwellCase &c = GetParam();
    auto zoomOfFrame = [&] {
        fake::pending = {};
        c.frame();
        const std::vector<fake::sBlit> drawn = Drawn(c.x1, c.y1);
        EXPECT_EQ(drawn.size(), 1u);
        if (drawn.empty()) return 0.0f;
        return drawn[0].kind == fake::eBlit::Alpha ? 1.0f : drawn[0].zoom;
    };
    Mouse(c.x, c.y, false);
    std::vector<int> plain;
    float widest = 0.0f;
    for (int frame = 1; frame <= 126; ++frame) {
        const float zoom = zoomOfFrame();
        if (zoom == 1.0f) plain.push_back(frame);
        widest = std::max(widest, zoom);
        if (frame == 1) {
            EXPECT_NEAR(zoom, 1.0f + 0.1f * (1.0f - std::cos(0.1f)), 1e-5f);
        }
    }
    EXPECT_EQ(plain, (std::vector<int>{63, 126}));
    EXPECT_NEAR(widest, 1.2f, 1e-3f);

    // Ten frames in (phase 1.0), then away: 0.8, 0.6, 0.4, 0.2 and plain on the fifth.
    for (int frame = 0; frame < 10; ++frame) zoomOfFrame();
    Mouse(600, 20, false);
    std::vector<float> relaxing;
    for (int frame = 0; frame < 5; ++frame) relaxing.push_back(zoomOfFrame());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(relaxing[i], 1.0f + 0.1f * (1.0f - std::cos(0.8f - 0.2f * i)), 1e-4f);
    EXPECT_EQ(relaxing[4], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, HoverSwell, ::testing::ValuesIn(kSwells),
                         [](const ::testing::TestParamInfo<sSwellCase> &i) { return std::string(i.param.name); });

struct sRoadCase {
    const char *name;
    int buttonY;                  // the main button pressed
    int secondX, secondY;         // then, on the pre-game screen
    std::vector<int32_t> players; // the matches started
    int scrollSounds;
};

class RoadToAMatch : public FrontEndTest, public ::testing::WithParamInterface<sRoadCase> {};

// The scroll sound: the buttons coming in, going away, the next screen's items
// coming in, Back, and the buttons coming in again (Play clicks instead).
const sRoadCase kRoads[] = {
    {"OnePlayerPlay", 170, 320, 450, {1}, 4},
    {"TwoPlayersPlay", 210, 320, 450, {2}, 4},
    {"Back", 170, 40, 470, {}, 5},
    {"OptionsAndBack", 250, 40, 470, {}, 5},
};

// A click (four frames down) on a main button at frame 60, once the buttons
// rest, then one on the next screen at frame 120, once its back button rests.
TEST_P(RoadToAMatch, PreGameThenMatchWithTheMenuPicturesFreed) {
    const sRoadCase &c = GetParam();
    gGameMode = 2;
    std::vector<std::string> loadedDuring;
    duringMatch = [&] { loadedDuring = fake::loadedPictures; };
    const KSound *scroll = nullptr;
    fake::onPresent = [&](size_t n) {
        scroll = snd_scrollMenu;
        if (n == 60) Mouse(320, c.buttonY, true);
        if (n == 64) Mouse(320, c.buttonY, false);
        if (n == 120) Mouse(c.secondX, c.secondY, true);
        if (n == 124) Mouse(c.secondX, c.secondY, false);
        if (n == 300) fake::quit = true;
    };
    Mouse(600, 20, false);
    FreeGraphics();
    fake::loadedPictures.clear();
    DoTheMenu();

    std::vector<int32_t> players;
    for (const sMatchCall &m : matchCalls) {
        players.push_back(m.nbPlayers);
        EXPECT_EQ(m.gameType, 2);
        EXPECT_TRUE(m.menuPicturesFreed);
        EXPECT_TRUE(m.menuSoundsKept);
    }
    EXPECT_EQ(players, c.players);
    EXPECT_EQ(Plays(scroll), c.scrollSounds);
    // Loaded at the start, and once more after each match.
    int loads = 0;
    for (const std::string &p : fake::loadedPictures) loads += p.find("mainscreen.tga") != std::string::npos;
    EXPECT_EQ(loads, 1 + static_cast<int>(c.players.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, RoadToAMatch, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<sRoadCase> &i) { return std::string(i.param.name); });

struct sYearCase {
    int32_t year;
    std::vector<std::pair<float, float>> glyphs; // (source x1, screen x) per digit drawn
};

class Year : public FrontEndTest, public ::testing::WithParamInterface<sYearCase> {};

// Digits go from x 570, each advancing by its own width; characters without a
// glyph (the minus sign) are skipped without advancing.
const sYearCase kYears[] = {
    {2026, {{612, 570}, {592, 582}, {612, 593}, {658, 605}}},
    {987, {{690, 570}, {679, 581}, {669, 592}}},
    {12345, {{604, 570}, {612, 578}, {624, 590}, {636, 602}, {646, 612}}},
    {-3, {{624, 570}}},
};

TEST_P(Year, DrawnDigitByDigit) {
    gYear = GetParam().year;
    DisplayYear();
    std::vector<std::pair<float, float>> glyphs;
    for (const fake::sBlit &b : fake::pending.blits) {
        EXPECT_EQ(b.y1, 16);
        EXPECT_EQ(b.y2, 30);
        EXPECT_EQ(b.dy, 463);
        glyphs.push_back({b.x1, b.dx});
    }
    EXPECT_EQ(glyphs, GetParam().glyphs);
}

INSTANTIATE_TEST_SUITE_P(Table, Year, ::testing::ValuesIn(kYears));

TEST_F(FrontEndTest, ClickAndScrollSoundsFollowTheEffectsVolume) {
    struct {
        int32_t volSfx;
        int32_t scroll, click;
    } cases[] = {{0, 0, 0}, {7, 84, 42}, {8, 96, 48}, {14, 100, 84}};
    for (const auto &c : cases) {
        completeSettings.volSfx = c.volSfx;
        fake::soundCalls.clear();
        PlayScrollSound();
        PlayClickSound();
        ASSERT_EQ(fake::soundCalls.size(), 4u);
        EXPECT_EQ(fake::soundCalls[0].sound, snd_scrollMenu);
        EXPECT_EQ(fake::soundCalls[1].value, c.scroll) << "volSfx " << c.volSfx;
        EXPECT_EQ(fake::soundCalls[2].sound, snd_clickMenu);
        EXPECT_EQ(fake::soundCalls[3].value, c.click) << "volSfx " << c.volSfx;
    }
}

struct sNoticeCase {
    int x, y;
    bool web;
};

// The driver help button covers x 504 to 638 and y 362 to 479, edges
// included; everything else, the continue button too, plays on.
TEST(DriverNotice, AreasAtTheirEdges) {
    const sNoticeCase cases[] = {
        {504, 362, true},  {638, 479, true},  {571, 420, true},  {503, 400, false}, {639, 400, false},
        {571, 361, false}, {571, 480, false}, {400, 400, false}, {100, 100, false}, {-1, -1, false},
    };
    for (const sNoticeCase &c : cases) EXPECT_EQ(IsOnDriverHelpButton(c.x, c.y), c.web) << c.x << ", " << c.y;
}

// The notice fills both buffers, then waits on the held button, not a fresh
// press: a button already down ends it at once; so does a closed window, with
// the pointer's place then read as the click. Off the help button, play goes on.
TEST_F(FrontEndTest, DriverNoticeDrawnTwiceThenEndsOnTheHeldButtonOrTheClose) {
    struct {
        bool down, closed;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        fake::Reset();
        Mouse(400, 400, c.down);
        fake::quit = c.closed;
        EXPECT_FALSE(NoAcceleration());
        ASSERT_EQ(fake::presented.size(), 2u);
        for (const fake::sFrame &f : fake::presented) {
            ASSERT_EQ(f.blits.size(), 1u);
            const fake::sBlit &b = f.blits[0];
            EXPECT_EQ(b.kind, fake::eBlit::Rect);
            EXPECT_EQ(std::vector<float>({b.x1, b.y1, b.x2, b.y2, b.dx, b.dy}),
                      std::vector<float>({0, 0, 640, 480, 0, 0}));
        }
        ASSERT_EQ(fake::loadedPictures.size(), 1u);
        EXPECT_NE(fake::loadedPictures[0].find("page1.jpg"), std::string::npos);
    }
}

} // namespace
