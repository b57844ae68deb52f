// The main menu: its buttons, the slide-in, the year, the road to a match; and
// the areas of the video driver notice.
#include "tests/frontend/frontend_fixture.h"

#include "shell/NoAcceleration.h"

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

struct sRoadCase {
    const char *name;
    int buttonY;        // the main button pressed
    int secondX, secondY; // then, on the pre-game screen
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
        {504, 362, true}, {638, 479, true}, {571, 420, true}, {503, 400, false}, {639, 400, false},
        {571, 361, false}, {571, 480, false}, {400, 400, false}, {100, 100, false}, {-1, -1, false},
    };
    for (const sNoticeCase &c : cases) EXPECT_EQ(IsOnDriverHelpButton(c.x, c.y), c.web) << c.x << ", " << c.y;
}

} // namespace
