// A whole match on the recording kit: its start, its frame loop, its end.
#include "tests/match/match_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>

#include "frontend/bindings.h"
#include "frontend/text.h"
#include "match/boardsounds.h"
#include "match/input.h"
#include "match/music.h"
#include "match/replay_store.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/random.h"
#include "match/rules/replay_file.h"
#include "match/rules/replay_run.h"
#include "shell/StaticObjects.h"
#include "tests/ScratchFolder.h"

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
        ASSERT_TRUE(_dataFolder.ok());
    }

    // The match saves its replay in the player's data folder: here a fresh one.
    CScratchProgramFolder _dataFolder{"match"};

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
    EXPECT_TRUE(SavedReplayPaths().empty()) << "a match of five frames was kept";
    EXPECT_TRUE(fake::presented.back().blits.empty());
    EXPECT_EQ(Loaded(),
              (std::vector<std::string>{"you.tga", "cpu1.tga", "panel1.tga", "tile1.tga", "megaplanche.tga"}));
    for (KGraphic *p :
         {surf_sprites, surf_bitmapMain, surf_tileDefond, surf_renderedBackground, surf_player[0], surf_player[1]})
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
// Frames of the round's end shown: the glass closes, then opens.
constexpr size_t kRoundEndFrames = 158 + 210;

TEST_F(GameTest, IdleHumanLosesTheRoundInEveryMode) {
    for (int32_t gameType : {0, 1, 2}) {
        fake::Reset();
        size_t closedAt = 0;
        // Escape once the next round has started.
        fake::keyDown = [&](EKeyboardLayout key) {
            return key == K_VK_ESCAPE && closedAt && fake::presented.size() >= closedAt - 1 + kRoundEndFrames + 1;
        };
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
        EXPECT_EQ(fake::presented.size(), closedAt - 1 + kRoundEndFrames + 1 + kEndFrames) << gameType;
    }
}

// Held P pauses with both banners drawn once; only another press of P goes on;
// Escape leaves the match from the pause, and a close request ends it as it ends play.
TEST_F(GameTest, PauseHoldsUntilPIsPressedAgain) {
    surf_bitmapMain = Load("data\\gfx\\panel1.tga");
    // P's state on each successive read: held, released, up a while, pressed, released.
    std::vector<bool> script = {true, true, false, false, false, false, true, true, false};
    size_t read = 0;
    fake::keyDown = [&](EKeyboardLayout key) {
        if (key != K_VK_P) return false;
        return read < script.size() ? static_cast<bool>(script[read++]) : false;
    };
    gLeavingMatch = false;
    DoThePause();
    EXPECT_EQ(read, script.size());
    EXPECT_FALSE(gLeavingMatch);

    ASSERT_EQ(fake::presented.size(), 1u);
    const auto banners = fake::BlitsOn(fake::presented[0], surf_bitmapMain);
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].dx, 80);
    EXPECT_EQ(banners[1].dx, 440);

    // Escape, a while into the pause: the pause ends and the match is being left.
    read = 0;
    fake::keyDown = [&](EKeyboardLayout key) {
        if (key == K_VK_P) return ++read <= 2;
        return key == K_VK_ESCAPE && read >= 6;
    };
    DoThePause();
    EXPECT_TRUE(gLeavingMatch);
    gLeavingMatch = false;

    // The window closed (or a termination signal) a while into the pause: it ends
    // without P, and the match loop then leaves as from play.
    read = 0;
    fake::keyDown = [&](EKeyboardLayout key) {
        if (key != K_VK_P) return false;
        if (++read == 6) fake::quit = true;
        return read <= 2;
    };
    DoThePause();
    EXPECT_TRUE(fake::quit);
    EXPECT_LE(read, 8u) << "the pause went on after the close request";
    EXPECT_FALSE(gLeavingMatch);
}

// The garbage on its way shows in the strip above the well whose player asked for
// it, a mark for each row of the well it fills; the game's own handling shows none.
TEST_F(GameTest, IncomingGarbageShowsAboveTheWellWhoseSetAsksForIt) {
    surf_sprites = Load("data\\gfx\\megaplanche.tga");
    gnbPlayers = 2;
    const sControls saved = gControls;
    gControls = DefaultControls();
    for (int i = 0; i < 8; ++i) {
        player[1]._blackcritters[i] = sCritter{};
        player[1]._blackcritters[i].type = CRITTER_BLOB;
        player[1]._blackcritters[i].color = COLOR_BLACK;
    }
    const auto marks = [] {
        fake::pending = {};
        DrawMatchFrame();
        std::vector<float> left;
        for (const fake::sBlit &b : fake::BlitsOn(fake::pending, surf_sprites))
            if (b.kind == fake::eBlit::Fx && b.zoom < 1.0f && b.dy < 23) left.push_back(b.dx);
        return left;
    };
    EXPECT_TRUE(marks().empty());
    gControls.handling[0].garbageWarning = true; // the left well's player: none waits there
    EXPECT_TRUE(marks().empty());
    gControls.handling[1].garbageWarning = true;
    const std::vector<float> shown = marks();
    ASSERT_EQ(shown.size(), 2u) << "8 blacks fill two rows";
    for (float x : shown) EXPECT_TRUE(x > 380 && x < 620) << x;
    gControls = saved;
}

// A pad pulled out pauses the match: both pause signs, and under the sign of the well
// that pad steered, that it was pulled out; the pad plugged in again goes on.
TEST_F(GameTest, PadPauseSaysWhichPadWasPulledOut) {
    surf_bitmapMain = Load("data\\gfx\\panel1.tga");
    LoadTextSheet();
    fake::padConnected[0] = true;
    fake::onPresent = [](size_t) { fake::padConnected[1] = true; };
    DoThePadPause(0b11);
    ASSERT_EQ(fake::presented.size(), 1u);
    EXPECT_EQ(fake::BlitsOn(fake::presented[0], surf_bitmapMain).size(), 2u);
    int words[2] = {};
    for (const fake::sBlit &b : fake::presented[0].blits)
        if (b.surface != surf_bitmapMain) ++words[b.dx < 320 ? 0 : 1];
    EXPECT_EQ(words[0], 0);
    EXPECT_GE(words[1], 10) << "no word of the pad under the right well's sign";
    FreeTextSheet();
}

} // namespace

namespace {

// What the rules hold after one frame of play: both wells, the scores and the rest the
// rules read, the rules' random stream, and the board samples played during the frame.
struct sRuleFrame {
    uint32_t boards[2];
    int32_t score[2];
    uint32_t random;
    std::vector<std::string> sounds;
    bool operator==(const sRuleFrame &o) const {
        return boards[0] == o.boards[0] && boards[1] == o.boards[1] && score[0] == o.score[0] &&
               score[1] == o.score[1] && random == o.random && sounds == o.sounds;
    }
};

void PrintTo(const sRuleFrame &f, std::ostream *out) {
    *out << std::hex << "wells " << f.boards[0] << " " << f.boards[1] << ", random " << f.random << std::dec
         << ", score " << f.score[0] << " " << f.score[1] << ", samples";
    for (const std::string &sound : f.sounds) *out << " [" << sound << "]";
}

std::string SampleName(const KSound *sound) {
    if (sound == snd_black) return "black";
    if (sound == snd_rotate) return "rotate";
    if (sound == snd_cissors) return "scissors";
    if (sound == snd_thunder) return "thunder";
    for (int i = 0; i < 5; ++i)
        if (sound == snd_combo[i]) return "combo" + std::to_string(i);
    return "";
}

// Takes the state after a frame, with the board samples played since the last one.
sRuleFrame Capture(size_t *soundsSeen) {
    sRuleFrame frame{{BoardChecksum(player[0]), BoardChecksum(player[1])},
                     {player[0]._score, player[1]._score},
                     GetRandomState().rules,
                     {}};
    for (; *soundsSeen < fake::soundCalls.size(); ++*soundsSeen) {
        const fake::sSoundCall &call = fake::soundCalls[*soundsSeen];
        const std::string name = SampleName(call.sound);
        if (!name.empty()) frame.sounds.push_back(name + " " + call.op + " " + std::to_string(call.value));
    }
    return frame;
}

// A mash of both key sets that changes every few frames; nothing is held once a board
// has lost, so the continue prompt runs out its time and the match ends there.
std::set<EKeyboardLayout> KeysFor(size_t frame) {
    static const EKeyboardLayout kKeys[] = {K_VK_SPACE, K_VK_LEFT,      K_VK_RIGHT,     K_VK_DOWN,
                                            K_VK_UP,    K_VK_R_CONTROL, K_VK_L_CONTROL, K_VK_Z,
                                            K_VK_C,     K_VK_X,         K_VK_L_SHIFT,   K_VK_S};
    std::set<EKeyboardLayout> held;
    if (player[0].IsLoser() || player[1].IsLoser()) return held;
    const uint32_t h = static_cast<uint32_t>(frame / 7 + 1) * 2654435761u;
    for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i)
        if ((h >> (i + 8)) & (i < 4 ? 1u : (h >> 27) & 1u)) held.insert(kKeys[i]);
    return held;
}

// Runs play() with the keys of KeysFor (or none) and the rule state taken after every
// frame of play shown: P is asked once after each, and nowhere else in a match.
std::vector<sRuleFrame> FramesOf(const std::function<void()> &play, bool mash,
                                 const std::set<EKeyboardLayout> &alsoHeld = {}) {
    std::vector<sRuleFrame> frames;
    size_t seen = fake::soundCalls.size();
    std::set<EKeyboardLayout> held = mash ? KeysFor(0) : std::set<EKeyboardLayout>{};
    fake::keyDown = [&](EKeyboardLayout key) {
        if (key == K_VK_P) {
            frames.push_back(Capture(&seen));
            if (mash) held = KeysFor(frames.size());
            return false;
        }
        return held.count(key) != 0 || (!frames.empty() && alsoHeld.count(key) != 0);
    };
    play();
    fake::keyDown = nullptr;
    return frames;
}

sReplay LastSavedReplay() {
    const std::vector<std::string> saved = SavedReplayPaths();
    sReplay replay;
    std::string problem;
    EXPECT_FALSE(saved.empty());
    if (!saved.empty()) {
        EXPECT_TRUE(LoadReplayFile(saved.back(), &replay, &problem)) << problem;
    }
    return replay;
}

} // namespace

// The game's own loop and the match core alone play the same match from the same seeds
// and keys: both wells, the scores, the rules' random draws and the board samples agree
// after every frame, round ends and the continue prompt included. The replay the match
// saved then plays the same match headless.
TEST_F(GameTest, GameLoopPlaysTheMatchTheCoreRulesPlay) {
    const struct { int32_t nbPlayers, gameType; } cases[] = {{1, 0}, {2, 1}, {1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nbPlayers << " players, mode " << c.gameType);
        fake::Reset();
        completeSettings = {7, 9, 3, 3, 0, c.gameType, 2};
        const std::vector<sRuleFrame> game = FramesOf([&] { DoTheGame(c.nbPlayers, c.gameType); }, true);
        ASSERT_GT(game.size(), 1000u);
        const sReplay replay = LastSavedReplay();
        EXPECT_EQ(replay.frames, static_cast<int64_t>(game.size()));

        // The same match on the core alone, without a picture drawn.
        size_t nextSeed = 0;
        SetRoundSeedSource([&] { return replay.seeds.at(nextSeed++); });
        sMatchSetup setup;
        setup.nbPlayers = c.nbPlayers;
        setup.boardMode = BoardGameMode(c.gameType);
        setup.difficulty = 2;
        setup.groupBlob = setup.groupWater = 3;
        for (int side = 0; side < 2; ++side) setup.handling[side] = replay.handling[side];
        StartMatchBoards(setup);
        for (int32_t f = 0; f < GLASS_OPENING_FRAMES; ++f) GlassOpeningFrame();
        size_t seen = fake::soundCalls.size();
        std::set<EKeyboardLayout> held;
        fake::keyDown = [&](EKeyboardLayout key) { return held.count(key) != 0; };
        sRoundEndRules rules;
        rules.goOnAfterSet = [] { return false; };
        bool on = true;
        for (size_t frame = 0; on && frame < game.size(); ++frame) {
            held = KeysFor(frame);
            const uint8_t input[2] = {ReadLiveInput(player[0]), ReadLiveInput(player[1])};
            MatchFrame(input);
            PlayBoardSounds();
            const bool over = RoundIsOver();
            PlayBoardSounds();
            if (over) on = PlayRoundEnd(rules);
            ASSERT_EQ(Capture(&seen), game[frame]) << "frame " << frame;
            if (!on) {
                EXPECT_EQ(frame + 1, game.size());
            }
        }
        SetRoundSeedSource(nullptr);
        EXPECT_FALSE(on) << "the match went on";
        EXPECT_EQ(nextSeed, replay.seeds.size());

        const sReplayVerdict verdict = VerifyReplay(replay);
        EXPECT_TRUE(verdict.ok) << verdict.message;
    }
}

// A saved replay played in the game shows the recorded match frame for frame, its
// continue prompts answered as they were; four times faster it shows a quarter of the
// frames and ends on the same match. A replay whose seed was changed stops with the reason.
TEST_F(GameTest, ReplayPlaysTheRecordedMatchAgainInTheGame) {
    completeSettings = {7, 9, 3, 3, 0, 2, 1};
    const std::vector<sRuleFrame> game = FramesOf([] { DoTheGame(2, 2); }, true);
    sReplay replay = LastSavedReplay();
    ASSERT_GE(replay.seeds.size(), 4u) << "no round ended";

    std::string problem;
    bool played = false;
    const std::vector<sRuleFrame> again = FramesOf([&] { played = PlayReplay(replay, &problem); }, false);
    EXPECT_TRUE(played) << problem;
    ASSERT_EQ(again.size(), game.size());
    for (size_t frame = 0; frame < game.size(); ++frame) ASSERT_EQ(again[frame], game[frame]) << "frame " << frame;
    EXPECT_EQ(SavedReplayPaths().size(), 1u) << "a replay played was recorded";

    const std::vector<sRuleFrame> fast = FramesOf([&] { played = PlayReplay(replay, &problem); }, false, {K_VK_F});
    EXPECT_TRUE(played) << problem;
    // F is held from the first frame shown: every fourth frame shows after that.
    ASSERT_EQ(fast.size(), 1 + (game.size() - 1) / 4);
    for (size_t shown = 1; shown < fast.size(); ++shown) {
        const sRuleFrame &recorded = game[4 * shown];
        ASSERT_TRUE(fast[shown].boards[0] == recorded.boards[0] && fast[shown].boards[1] == recorded.boards[1])
            << "frame " << 4 * shown;
    }

    replay.seeds[2] ^= 1;
    EXPECT_FALSE(PlayReplay(replay, &problem));
    EXPECT_NE(problem.find("no longer plays the recorded match"), std::string::npos) << problem;
}

int gResultsTaken = 0;

// An end that leaves no way back into the game (the display lost, seen while a frame
// is shown) keeps at once what leaving the match keeps: the replay of the match so
// far, which plays it again to that frame, and the result alone against the
// computer; once, however many ends follow.
TEST_F(GameTest, AMatchInPlayIsKeptForAnEndWithoutWayBack) {
    gResultsTaken = 0;
    void (*const taken)(int32_t, int32_t, int32_t) = gTakeMatchResult;
    gTakeMatchResult = [](int32_t, int32_t, int32_t) { ++gResultsTaken; };
    std::string kept;
    fake::onPresent = [&](size_t n) {
        if (n != kStartFrames + 900) return;
        KeepMatchInPlay();
        KeepMatchInPlay();
        const std::vector<std::string> saved = SavedReplayPaths();
        EXPECT_EQ(saved.size(), 1u);
        EXPECT_EQ(gResultsTaken, 1);
        if (!saved.empty()) kept = saved.back();
        fake::quit = true;
    };
    FramesOf([] { DoTheGame(1, 1); }, true);
    fake::onPresent = nullptr;
    gTakeMatchResult = taken;
    KeepMatchInPlay();
    EXPECT_EQ(gResultsTaken, 2) << "outside a match nothing is kept";
    sReplay replay;
    std::string problem;
    ASSERT_TRUE(LoadReplayFile(kept, &replay, &problem)) << problem;
    EXPECT_GE(replay.frames, 800);
    const sReplayVerdict verdict = VerifyReplay(replay);
    EXPECT_TRUE(verdict.ok) << verdict.message;
}

// Escape at any moment of the intro or of a round's end leaves at once, from the
// screen being shown: nothing of the match screen after the are-you-ready picture,
// no match music, and the title music again. Left during a round's end, the saved
// replay still plays the recorded match to its end.
TEST_F(GameTest, EscapeLeavesFromTheIntroAndTheRoundsEnd) {
    // Fade out, are-you-ready in and out, fade in, glass opening.
    for (size_t at : {size_t(30), size_t(60), size_t(100), size_t(200), kStartFrames - 1}) {
        fake::Reset();
        EscapeAfter(at);
        DoTheGame(1, 0);
        EXPECT_EQ(fake::presented.size(), at + kEndFrames) << at;
        bool matchTune = false;
        for (const fake::sSoundCall &c : fake::soundCalls)
            matchTune |= c.sound == snd_theMusic && c.op == "setModulePosition" && c.value != TUNE_TITLE;
        EXPECT_EQ(matchTune, at >= 21 + 26 + 26 + 42) << at;
        EXPECT_TRUE(SavedReplayPaths().empty()) << at;
    }

    // Escape 40 frames into the first round's end.
    size_t closedAt = 0;
    const auto escapeInTheRoundsEnd = [&closedAt] {
        closedAt = 0;
        fake::Reset();
        fake::keyDown = [&closedAt](EKeyboardLayout key) {
            return key == K_VK_ESCAPE && closedAt && fake::presented.size() >= closedAt + 40;
        };
        fake::onPresent = [&closedAt](size_t frames) {
            if (!closedAt && frames > kStartFrames && player[1].IncreaseVictory(0)) closedAt = frames;
        };
    };
    escapeInTheRoundsEnd();
    DoTheGame(1, 0);
    ASSERT_GT(closedAt, kStartFrames);
    // The frame that ended the round is presented once its end returns.
    EXPECT_EQ(fake::presented.size(), closedAt + 40 + 1 + kEndFrames);
    const sReplay replay = LastSavedReplay();
    const sReplayVerdict verdict = VerifyReplay(replay);
    EXPECT_TRUE(verdict.ok) << verdict.message;

    // Its replay left the same way, during the same round's end.
    escapeInTheRoundsEnd();
    std::string problem;
    EXPECT_TRUE(PlayReplay(replay, &problem)) << problem;
    ASSERT_GT(closedAt, kStartFrames);
    EXPECT_EQ(fake::presented.size(), closedAt + 40 + 1 + kEndFrames);
}
