// A whole match on the recording kit: its start, its frame loop, its end.
#include "tests/match/match_fixture.h"

#include <stdlib.h>

#include <filesystem>

#include "shell/StaticObjects.h"

namespace {

// Fade out 21, are-you-ready in 26 and out 26, fade in 42, glass opening 210.
constexpr size_t kStartFrames = 21 + 26 + 26 + 42 + 210;
constexpr size_t kEndFrames = 21;

class GameTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // The match loads and frees its own pictures.
        FreePictures();
        // and saves its replay in the player's data folder: here a fresh one.
        char folder[] = "/tmp/zimbrel-match-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        _folder = folder;
        _programFolder = KMiscTools::currentFilePath;
        KMiscTools::currentFilePath = _folder;
    }

    void TearDown() override {
        KMiscTools::currentFilePath = _programFolder;
        std::filesystem::remove_all(_folder);
        MatchTest::TearDown();
    }

    std::string _folder, _programFolder;

    static void EscapeAfter(size_t frames) {
        fake::keyDown = [frames](EKeyboardLayout key) {
            return key == K_VK_ESCAPE && fake::presented.size() >= frames;
        };
    }

    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (const std::string &path : fake::loadedPictures) names.push_back(path.substr(path.find_last_of("\\/") + 1));
        return names;
    }
};

TEST_F(GameTest, EscapeEndsTheMatchAtOnceAndTheTitleMusicReturns) {
    EscapeAfter(kStartFrames + 5);
    DoTheGame(1, 0);
    EXPECT_EQ(fake::presented.size(), kStartFrames + 5 + kEndFrames);
    EXPECT_TRUE(fake::presented.back().blits.empty());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"you.tga", "cpu1.tga", "panel1.tga", "tile1.tga", "megaplanche.tga"}));
    for (KGraphic *p : {surf_sprites, surf_bitmapMain, surf_tileDefond, surf_renderedBackground, surf_player[0],
                        surf_player[1]})
        EXPECT_EQ(p, nullptr);
    std::vector<std::string> lastMusic;
    for (const fake::sSoundCall &c : fake::soundCalls)
        if (c.sound == snd_theMusic && c.op != "setGlobalVolumes") lastMusic.push_back(c.op + std::to_string(c.value));
    ASSERT_GE(lastMusic.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lastMusic.end() - 3, lastMusic.end()),
              (std::vector<std::string>{"stopModule0", "playModule1", "setModulePosition70"}));
}

TEST_F(GameTest, ModesSkinsAndPlayersAsChosen) {
    const struct {
        int32_t nbPlayers, gameType, skin;
        int8_t boardMode;
        std::vector<std::string> pictures;
    } cases[] = {
        {1, 0, 0, GAMEMODE_BLOB, {"you.tga", "cpu1.tga", "panel1.tga", "tile1.tga", "megaplanche.tga"}},
        {2, 1, 5, GAMEMODE_ANIMALS, {"you.tga", "you2.tga", "panel3.tga", "tile6.tga", "megaplanche.tga"}},
        {1, 2, 9, GAMEMODE_WATER, {"you.tga", "cpu1.tga", "panel1.tga", "tile1.tga", "megaplanche.tga"}},
    };
    for (const auto &c : cases) {
        fake::Reset();
        completeSettings.skin = c.skin;
        EscapeAfter(kStartFrames);
        DoTheGame(c.nbPlayers, c.gameType);
        EXPECT_EQ(Loaded(), c.pictures) << c.gameType;
        for (CPlayer &board : player) EXPECT_EQ(board._gameMode, c.boardMode);
        EXPECT_EQ(player[1]._playerMode, c.nbPlayers == 1 ? MODE_COMPUTER : MODE_PLAYER);
        EXPECT_EQ(gnbPlayers, c.nbPlayers);
    }
    // A stored skin of 7 or more is put back to the first scenery.
    EXPECT_EQ(completeSettings.skin, 0);
}

// A match after a climb opens on level 1's opponent, not on the last one reached.
TEST_F(GameTest, NewMatchStartsAtLevelOneWithItsFace) {
    gCurrentLevel = 4;
    EscapeAfter(kStartFrames);
    DoTheGame(1, 0);
    EXPECT_EQ(gCurrentLevel, 1);
    EXPECT_EQ(Loaded()[1], "cpu1.tga");
}

TEST_F(GameTest, RandomSceneryPicksOneOfTheSix) {
    completeSettings.skin = 6;
    for (int run = 0; run < 6; ++run) {
        fake::Reset();
        EscapeAfter(kStartFrames);
        DoTheGame(1, 0);
        EXPECT_GE(realSkinNumber, 0);
        EXPECT_LE(realSkinNumber, 5);
        const std::string panel = "panel" + std::to_string(realSkinNumber / 2 + 1) + ".tga";
        EXPECT_EQ(Loaded()[2], panel);
    }
    EXPECT_EQ(completeSettings.skin, 6);
}

// Nobody touches the keys: the human's pairs pile up in the middle until one locks
// above the well, both wells drain, the glass closes over the round and opens again.
TEST_F(GameTest, IdleHumanLosesTheRoundInEveryMode) {
    for (int32_t gameType : {0, 1, 2}) {
        fake::Reset();
        fake::keyDown = [](EKeyboardLayout key) {
            return key == K_VK_ESCAPE && player[0].IncreaseVictory(0) + player[1].IncreaseVictory(0) >= 1;
        };
        size_t closedAt = 0;
        fake::onPresent = [&](size_t frames) {
            if (!closedAt && frames > kStartFrames && (player[0].IncreaseVictory(0) || player[1].IncreaseVictory(0)))
                closedAt = frames;
        };
        DoTheGame(1, gameType);
        EXPECT_EQ(player[1].IncreaseVictory(0), 1) << gameType;
        EXPECT_EQ(player[0].IncreaseVictory(0), 0) << gameType;
        ASSERT_GT(closedAt, kStartFrames);
        // After the award: the glass closes (158), opens (210), one more frame is
        // shown, Escape, and the fade to black.
        EXPECT_EQ(fake::presented.size(), closedAt - 1 + 158 + 210 + 1 + kEndFrames) << gameType;
    }
}

// Held P pauses with both banners drawn once; only another press of P goes on, not
// even a closed window.
TEST_F(GameTest, PauseHoldsUntilPIsPressedAgain) {
    surf_bitmapMain = Load("data\\gfx\\panel1.tga");
    // P's state on each successive read: held, released, up a while, pressed, released.
    std::vector<bool> script = {true, true, false, false, false, false, true, true, false};
    size_t read = 0;
    fake::keyDown = [&](EKeyboardLayout key) {
        if (key != K_VK_P) return key == K_VK_ESCAPE;
        if (read == 3) fake::quit = true;
        return read < script.size() ? static_cast<bool>(script[read++]) : false;
    };
    DoThePause();
    EXPECT_EQ(read, script.size());
    ASSERT_EQ(fake::presented.size(), 1u);
    const auto banners = fake::BlitsOn(fake::presented[0], surf_bitmapMain);
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].dx, 80);
    EXPECT_EQ(banners[1].dx, 440);
}

} // namespace
