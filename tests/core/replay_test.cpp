// Replays headless: a recorded match verifies frame for frame and a changed one does
// not; bad files are refused with a reason; the last 50 are kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "match/replay.h"
#include "match/replay_store.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/replay_file.h"
#include "match/rules/replay_run.h"
#include "tests/ScratchFolder.h"

namespace {

// A match played through the core as the game plays it, recorded as the game records
// it: a fixed mash of keys, the clock as seeds, every won set continued.
sReplay RecordMatch(int32_t nbPlayers, int32_t gameType, int64_t frames, uint32_t clock, int32_t repeatDelay = 0,
                    const sHandling *handling = nullptr) {
    completeSettings = sGameSettings{7, 9, 3, 3, 0, gameType, 1};
    gCurrentLevel = 1;
    sMatchSetup setup;
    setup.nbPlayers = nbPlayers;
    setup.boardMode = BoardGameMode(gameType);
    setup.handling[0].repeatDelay = setup.handling[1].repeatDelay = repeatDelay;
    if (handling) std::copy(handling, handling + 2, setup.handling);
    CReplayRecorder recorder;
    recorder.Begin(setup, gameType, 4, "2026-12-21 14:05:09");
    SetRoundSeedSource([&] { return recorder.Seed(clock += 2941); });
    StartMatchBoards(setup);
    for (int32_t f = 0; f < GLASS_OPENING_FRAMES; ++f) GlassOpeningFrame();
    sRoundEndRules rules;
    rules.goOnAfterSet = [] { return true; };
    for (int64_t frame = 0; frame < frames; ++frame) {
        const uint32_t h = static_cast<uint32_t>(frame / 9) * 2654435761u;
        const uint8_t input[2] = {static_cast<uint8_t>((h >> 9) & INPUT_ALL),
                                  static_cast<uint8_t>((h >> 19) & INPUT_ALL)};
        recorder.Input(input);
        MatchFrame(input);
        if (RoundIsOver()) PlayRoundEnd(rules);
        recorder.EndFrame();
    }
    SetRoundSeedSource(nullptr);
    sReplay replay;
    EXPECT_TRUE(recorder.Finish(&replay));
    return replay;
}

std::string Replace(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

sReplayVerdict VerifyText(const std::string &text) {
    sReplay replay;
    std::string error;
    EXPECT_TRUE(ReadReplay(text.data(), text.size(), &replay, &error)) << error;
    return VerifyReplay(replay);
}

TEST(Replay, RecordedMatchVerifiesFrameForFrame) {
    for (int32_t humans : {1, 2}) {
        for (int32_t gameType : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << humans << " humans, mode " << gameType);
            // Two players here hold a sideways key six frames before it slides on.
            const sReplay recorded = RecordMatch(humans, gameType, 6000, 1000 * gameType + humans, humans == 2 ? 6 : 0);
            ASSERT_GE(recorded.seeds.size(), 4u) << "no round ended";
            const std::string text = WriteReplay(recorded);
            const sReplayVerdict verdict = VerifyText(text);
            EXPECT_TRUE(verdict.ok) << verdict.message;
            EXPECT_EQ(verdict.frames, 6000);
            EXPECT_EQ(verdict.checks, 6000u / REPLAY_CHECK_EVERY + 1);
        }
    }
}

// Each board's handling is recorded and played again: a replay that plays it with
// another handling no longer plays the match. A replay of an earlier game, with one
// repeat delay and no handling, plays both boards with that delay and the defaults.
TEST(Replay, EachBoardsHandlingIsRecordedAndPlayedAgain) {
    sHandling modern;
    modern.wallKick = modern.quickStep = true;
    modern.repeatDelay = 12;
    sHandling own = modern;
    own.wallKick = false;
    own.stepFrames = 5;
    own.repeatDelay = 0;
    const sHandling handling[2] = {modern, own};
    const sReplay recorded = RecordMatch(2, 0, 6000, 77, 0, handling);
    const std::string text = WriteReplay(recorded);
    sReplay back;
    std::string error;
    ASSERT_TRUE(ReadReplay(text.data(), text.size(), &back, &error)) << error;
    EXPECT_EQ(back.handling[0], modern);
    EXPECT_EQ(back.handling[1], own);
    const sReplayVerdict verdict = VerifyReplay(back);
    EXPECT_TRUE(verdict.ok) << verdict.message;
    back.handling[0] = sHandling{};
    EXPECT_FALSE(VerifyReplay(back).ok) << "played with the design's handling";

    std::string earlier = Replace(WriteReplay(RecordMatch(2, 1, 1500, 3, 6)), "repeat_delay = 6 6", "repeat_delay = 6");
    earlier = earlier.substr(0, earlier.find("[handling]")) + earlier.substr(earlier.find("[result]"));
    ASSERT_TRUE(ReadReplay(earlier.data(), earlier.size(), &back, &error)) << error;
    sHandling delayed;
    delayed.repeatDelay = 6;
    EXPECT_EQ(back.handling[0], delayed);
    EXPECT_EQ(back.handling[1], delayed);
    EXPECT_TRUE(VerifyReplay(back).ok);

    for (const auto &[from, to] :
         {std::pair{"step_frames = 2 5", "step_frames = 2 7"}, std::pair{"wall_kick = 1 0", "wall_kick = 1 2"},
          std::pair{"quick_step = 1 1", "quick_step = 1 1 1"}}) {
        const std::string bad = Replace(text, from, to);
        EXPECT_FALSE(ReadReplay(bad.data(), bad.size(), &back, &error)) << to;
        EXPECT_NE(error.find(std::string(to).substr(0, 9)), std::string::npos) << error;
    }
}

// The down key held over other frames, or one seed changed: the verdict names the
// first second that differs.
TEST(Replay, ChangedMatchIsCaughtAtTheNextCheck) {
    sReplay replay = RecordMatch(1, 0, 3000, 5);
    int64_t start = 0;
    size_t run = 0;
    while (start < 500) start += replay.input[0][run++].frames;
    replay.input[0][run].mask ^= INPUT_DOWN;
    const int64_t due = (start / REPLAY_CHECK_EVERY + 1) * REPLAY_CHECK_EVERY;
    sReplayVerdict verdict = VerifyReplay(replay);
    EXPECT_FALSE(verdict.ok);
    EXPECT_NE(verdict.message.find("frame " + std::to_string(due) + " gives the wells"), std::string::npos)
        << verdict.message;
    EXPECT_EQ(verdict.frames, due);

    replay = RecordMatch(2, 2, 3000, 5);
    replay.seeds.back() ^= 1;
    verdict = VerifyReplay(replay);
    EXPECT_FALSE(verdict.ok);
    EXPECT_NE(verdict.message.find("no longer plays the recorded match"), std::string::npos) << verdict.message;
}

TEST(Replay, BadFilesAreRefusedWithTheReason) {
    const std::string good = WriteReplay(RecordMatch(1, 1, 1500, 9));
    const std::string version = ReplayGameVersion();
    const struct {
        const char *what;
        std::string text;
        std::string said; // part of the message
    } cases[] = {
        {"empty", "", "not a Zimbrel replay"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff[[[=", 16), "not a Zimbrel replay"},
        {"a line of garbage", Replace(good, "[input]\n", "[input]\n\x01\x02 garbage\n"), "its line 21 is damaged"},
        {"cut short", good.substr(0, good.size() / 2), "cannot be played: it is cut short"},
        {"without its last check", Replace(good, "final = ", "finally = "), "last check is missing"},
        {"a huge run count", Replace(good, "left =", "left = 4000000000:0"), "left board's input"},
        {"a run of no frames", Replace(good, "left =", "left = 0:1"), "left board's input is damaged"},
        {"a mask beyond the five moves", Replace(good, "right =", "right = 1:32"), "right board's input"},
        {"an odd number of seeds", Replace(good, "[seeds]\nvalues =", "[seeds]\nvalues = 1"), "seeds are cut short"},
        {"a check too many", Replace(good, "[checks]\nevery = 71\nvalues =", "[checks]\nevery = 71\nvalues = 1"),
         "too many checks"},
        {"another length of second", Replace(good, "every = 71", "every = 70"), "\"every\" is missing or out of range"},
        {"an unknown mode", Replace(good, "mode = animals", "mode = chess"), "game mode is unknown"},
        {"a group of 9", Replace(good, "group_water = 3", "group_water = 9"), "group_water"},
        {"a repeat delay of a minute", Replace(good, "repeat_delay = 0", "repeat_delay = 4260"), "repeat_delay"},
        {"ten years of frames", Replace(good, "frames = 1500", "frames = 9999999999"), "frames"},
        {"another format", Replace(good, "format = 1", "format = 2"),
         "in replay format 2; this is Zimbrel " + version + ", which plays replay format 1"},
        {"another game version", Replace(good, "game = " + version, "game = 0.9.3"),
         "recorded by Zimbrel 0.9.3 in replay format 1; this is Zimbrel " + version},
    };
    for (const auto &c : cases) {
        sReplay replay;
        std::string error;
        EXPECT_FALSE(ReadReplay(c.text.data(), c.text.size(), &replay, &error)) << c.what;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
    }
    // Well formed, but the match needs more seeds than the file holds.
    sReplay cut = RecordMatch(1, 1, 6000, 9);
    ASSERT_GE(cut.seeds.size(), 4u);
    cut.seeds.resize(cut.seeds.size() - 2);
    const sReplayVerdict verdict = VerifyText(WriteReplay(cut));
    EXPECT_FALSE(verdict.ok);
    EXPECT_NE(verdict.message.find("cut short"), std::string::npos) << verdict.message;
}

// The player's data folder here is a fresh folder beside the program (a copy that runs
// from its own folder keeps its files there).
class ReplayStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_scratch.ok()); }
    CScratchProgramFolder _scratch{"replays"};
    const std::string &_folder = _scratch.path();
};

TEST_F(ReplayStoreTest, TheLastFiftyAreKeptNewestListedFirst) {
    sReplay replay = RecordMatch(2, 0, 200, 3);
    for (int match = 0; match < 53; ++match) {
        replay.date = "2026-12-21 14:05:" + std::to_string(10 + match / 2);
        replay.score[0] = match;
        ASSERT_FALSE(SaveReplay(replay).empty());
    }
    std::ofstream(_folder + "/replay-20261221-140600.replay") << "not a replay";
    std::ofstream(_folder + "/notes.txt") << "kept";
    EXPECT_EQ(SavedReplayPaths().size(), 51u);
    const std::vector<sReplayEntry> entries = ListReplays();
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front().score[0], 52);
    EXPECT_EQ(entries.back().score[0], 3);
    EXPECT_EQ(entries.front().nbPlayers, 2);
    EXPECT_EQ(entries.front().frames, 200);
    EXPECT_EQ(entries.front().date, "2026-12-21 14:05:36");
    EXPECT_TRUE(std::filesystem::exists(_folder + "/notes.txt"));
}

} // namespace
