// Replays headless: a recorded match verifies frame for frame and a changed one does
// not; bad files are refused with a reason; the last 50 are kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "match/replay.h"
#include "match/replay_store.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/difficulty.h"
#include "match/rules/replay_file.h"
#include "match/rules/replay_run.h"
#include "tests/ScratchFolder.h"

namespace {

// A match played through the core as the game plays it, recorded as the game records
// it: a fixed mash of keys, the clock as seeds, every won set continued.
sReplay RecordMatch(int32_t nbPlayers, int32_t gameType, int64_t frames, uint32_t clock, int32_t repeatDelay = 0,
                    const sHandling *handling = nullptr, int32_t difficulty = 1) {
    sMatchSetup setup;
    setup.nbPlayers = nbPlayers;
    setup.boardMode = BoardGameMode(gameType);
    setup.difficulty = difficulty;
    setup.groupBlob = setup.groupWater = 3;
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

// Changes the first occurrence only. A missing pattern fails the test, so a case cannot pass by
// feeding the reader an unchanged file.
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
            // Guards the test's worth: a match with too few seeds would not show that later rounds
            // replay too.
            ASSERT_GE(recorded.seeds.size(), 4u) << "no round ended";
            const std::string text = WriteReplay(recorded);
            const sReplayVerdict verdict = VerifyText(text);
            EXPECT_TRUE(verdict.ok) << verdict.message;
            EXPECT_EQ(verdict.frames, 6000);
            // With a check every 71 frames, 6000 / 71 gives 84, and the final check makes 85.
            EXPECT_EQ(verdict.checks, 6000u / REPLAY_CHECK_EVERY + 1);
        }
    }
}

// The planning computer decides from the match's state alone, never from the clock: a
// match against it verifies, and again while every core is busy with something else.
TEST(Replay, AMatchAgainstThePlanningComputerVerifiesUnderLoad) {
    for (int32_t gameType : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << gameType);
        const sReplay recorded = RecordMatch(1, gameType, 6000, 77 + gameType, 0, nullptr, DIFFICULTY_PLANNER);
        EXPECT_TRUE(player[1]._plans);
        EXPECT_GT(player[1]._plannedPair, 0);
        EXPECT_EQ(recorded.difficulty, DIFFICULTY_PLANNER);
        const std::string text = WriteReplay(recorded);
        const sReplayVerdict quiet = VerifyText(text);
        EXPECT_TRUE(quiet.ok) << quiet.message;

        std::atomic<bool> stop{false};
        std::vector<std::thread> load;
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            load.emplace_back([&stop] {
                volatile uint64_t spin = 0;
                while (!stop.load(std::memory_order_relaxed)) spin = spin * 6364136223846793005ull + 1;
            });
        const sReplayVerdict loaded = VerifyText(text);
        stop = true;
        for (std::thread &t : load) t.join();
        EXPECT_TRUE(loaded.ok) << loaded.message;
        EXPECT_EQ(loaded.frames, 6000);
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

// Matches the game's first release recorded in the game (two players and one against
// the computer, every mode and difficulty, a won set continued): today's game plays
// them again frame for frame.
TEST(Replay, MatchesRecordedByEarlierReleasesStillVerify) {
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(ZIMBREL_OLD_REPLAYS)) {
        SCOPED_TRACE(entry.path().filename().string());
        sReplay replay;
        std::string error;
        ASSERT_TRUE(LoadReplayFile(entry.path().string(), &replay, &error)) << error;
        const sReplayVerdict verdict = VerifyReplay(replay);
        EXPECT_TRUE(verdict.ok) << verdict.message;
        EXPECT_EQ(verdict.frames, replay.frames);
        ++files;
    }
    EXPECT_GE(files, 4);
}

// The down key held over other frames, or one seed changed: the verdict names the
// first second that differs.
TEST(Replay, ChangedMatchIsCaughtAtTheNextCheck) {
    sReplay replay = RecordMatch(1, 0, 3000, 5);
    int64_t start = 0;
    // Skips whole runs of the left board's input until one begins at frame 500 or later; start is
    // then that run's first frame and run its index.
    size_t run = 0;
    while (start < 500) start += replay.input[0][run++].frames;
    // Flipping the bit leaves the run's length alone, so all later input keeps its timing.
    replay.input[0][run].mask ^= INPUT_DOWN;
    // The first multiple of the interval strictly after start: with 71, a run starting at 504 is
    // due at 568. One starting exactly at 568 is due at 639, because the check at 568 only covers
    // the frames before it.
    const int64_t due = (start / REPLAY_CHECK_EVERY + 1) * REPLAY_CHECK_EVERY;
    sReplayVerdict verdict = VerifyReplay(replay);
    EXPECT_FALSE(verdict.ok);
    EXPECT_NE(verdict.message.find("frame " + std::to_string(due) + " gives the wells"), std::string::npos)
        << verdict.message;
    EXPECT_EQ(verdict.frames, due);

    replay = RecordMatch(2, 2, 3000, 5);
    // Flipping the lowest bit is certain to change the seed, whatever its value.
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
        {"a line of garbage", Replace(good, "[input]\n", "[input]\n\x01\x02 garbage\n"), "its line 22 is damaged"},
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
        {"other rules", Replace(Replace(good, "game = " + version, "game = 9.0"), "rules = 1", "rules = 2"),
         "recorded by Zimbrel 9.0 with rules version 2; this is Zimbrel " + version + ", which plays rules version 1"},
        {"a choice this game does not know", Replace(good, "skin = 4", "skin = 4\nwall_kick = 1\nghost = 0"),
         "choices this game does not know: \"ghost\", \"wall_kick\""},
        {"no frame of play", Replace(good, "frames = 1500", "frames = 0"), "it holds no frame of play"},
        {"its format given twice", Replace(good, "format = 1", "format = 1\nformat = 1"),
         "its line 4 gives \"format\" a second time"},
        {"a format that is no number", Replace(good, "format = 1", "format = 1\n  1"),
         "its \"format\" is not a number"},
        {"a zero byte", Replace(good, "[input]\n", std::string("[input]\nx = 1\0\n", 14)), "its line 22 is damaged"},
    };
    for (const auto &c : cases) {
        sReplay replay;
        std::string error;
        EXPECT_FALSE(ReadReplay(c.text.data(), c.text.size(), &replay, &error)) << c.what;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
    }
    // Another game version with the same rules plays, and so does a file of the first
    // release, which wrote no rules version.
    for (const std::string &other :
         {Replace(good, "game = " + version, "game = 0.9.3"), Replace(good, "rules = 1\n", "")}) {
        sReplay replay;
        std::string error;
        EXPECT_TRUE(ReadReplay(other.data(), other.size(), &replay, &error)) << error;
        EXPECT_TRUE(VerifyReplay(replay).ok);
    }
    // Well formed, but the match needs more seeds than the file holds.
    sReplay cut = RecordMatch(1, 1, 6000, 9);
    ASSERT_GE(cut.seeds.size(), 4u);
    cut.seeds.resize(cut.seeds.size() - 2);
    const sReplayVerdict verdict = VerifyText(WriteReplay(cut));
    EXPECT_FALSE(verdict.ok);
    EXPECT_NE(verdict.message.find("cut short"), std::string::npos) << verdict.message;
}

// A result that is not the played match's (a score or a level made up, the
// rounds otherwise) is caught when the replay is verified.
TEST(Replay, AForgedResultIsCaught) {
    const sReplay recorded = RecordMatch(1, 0, 3000, 11);
    ASSERT_TRUE(VerifyReplay(recorded).ok);
    const struct {
        const char *what;
        std::function<void(sReplay &)> forge;
        const char *said;
    } cases[] = {
        {"the score", [](sReplay &r) { r.score[0] = 2147483647; }, "scores"},
        {"the computer's score", [](sReplay &r) { r.score[1] += 10; }, "scores"},
        {"the level", [](sReplay &r) { r.level = 1000000; }, "the recording has 1000000"},
        {"the rounds", [](sReplay &r) { r.roundsWon[1] += 1; }, "rounds"},
    };
    for (const auto &c : cases) {
        sReplay forged = recorded;
        c.forge(forged);
        const sReplayVerdict verdict = VerifyText(WriteReplay(forged));
        EXPECT_FALSE(verdict.ok) << c.what;
        EXPECT_NE(verdict.message.find(c.said), std::string::npos) << c.what << ": " << verdict.message;
    }
}

// The list reads a file's two ends only: the same settings and result as the whole
// file gives, for a file longer than both ends and for a short one; a file cut
// before its result is refused.
TEST(Replay, TheSummaryFromBothEndsIsTheWholeFilesHeadAndResult) {
    for (int64_t frames : {200, 20000}) {
        const sReplay recorded = RecordMatch(2, 2, frames, 17);
        const std::string text = WriteReplay(recorded);
        const bool split = text.size() > 2 * REPLAY_END_BYTES;
        EXPECT_EQ(split, frames == 20000) << text.size();
        const std::string_view all(text);
        const std::string_view head = split ? all.substr(0, REPLAY_END_BYTES) : all;
        const std::string_view tail = split ? all.substr(text.size() - REPLAY_END_BYTES) : std::string_view();
        sReplay summary;
        std::string error;
        ASSERT_TRUE(ReadReplaySummary(head, tail, &summary, &error)) << error;
        EXPECT_EQ(summary.date, recorded.date);
        EXPECT_EQ(summary.nbPlayers, 2);
        EXPECT_EQ(summary.gameType, 2);
        EXPECT_EQ(summary.frames, frames);
        EXPECT_EQ(summary.score[0], recorded.score[0]);
        EXPECT_EQ(summary.score[1], recorded.score[1]);
        EXPECT_EQ(summary.roundsWon[0], recorded.roundsWon[0]);
        EXPECT_EQ(summary.roundsWon[1], recorded.roundsWon[1]);
        EXPECT_TRUE(summary.seeds.empty());
        if (split) {
            const std::string cut = text.substr(0, text.find("[result]"));
            EXPECT_FALSE(
                ReadReplaySummary(head, std::string_view(cut).substr(cut.size() - REPLAY_END_BYTES), &summary, &error));
            EXPECT_NE(error.find("cut short"), std::string::npos) << error;
        }
    }
}

// The player's data folder here is a fresh folder beside the program (a copy that runs
// from its own folder keeps its files there).
class ReplayStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so nothing is saved without a scratch
    // folder.
    void SetUp() override { ASSERT_TRUE(_scratch.ok()); }
    CScratchProgramFolder _scratch{"replays"};
    // Refers into _scratch, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::string &_folder = _scratch.path();
};

TEST_F(ReplayStoreTest, TheLastFiftyAreKeptNewestListedFirst) {
    sReplay replay = RecordMatch(2, 0, 200, 3);
    for (int match = 0; match < 53; ++match) {
        // Two matches share each second, so the store must keep both and still order them. Match
        // 52 gets second 10 + 26 = 36.
        replay.date = "2026-12-21 14:05:" + std::to_string(10 + match / 2);
        replay.score[0] = match;
        ASSERT_FALSE(SaveReplay(replay).empty());
    }
    // Dated later than every saved match, and written after the last save. It counts among the 51
    // paths but is left out of the 50 entries, as it cannot be read.
    std::ofstream(_folder + "/replay-20261221-140600.replay") << "not a replay";
    std::ofstream(_folder + "/notes.txt") << "kept";
    EXPECT_EQ(SavedReplayPaths().size(), 51u);
    const std::vector<sReplayEntry> entries = ListReplays();
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front().score[0], 52);
    // Of scores 0 to 52 the oldest three are gone. Score 3 stays although score 2, from the same
    // second, does not.
    EXPECT_EQ(entries.back().score[0], 3);
    EXPECT_EQ(entries.front().nbPlayers, 2);
    EXPECT_EQ(entries.front().frames, 200);
    EXPECT_EQ(entries.front().date, "2026-12-21 14:05:36");
    EXPECT_TRUE(std::filesystem::exists(_folder + "/notes.txt"));
}

// Fifty replays of a date to come (their names and their recorded dates): the one
// saved now is kept, and so are the fifty newest beside it; a file that is no replay
// of this game neither counts nor goes.
TEST_F(ReplayStoreTest, CleanUpGoesByTheRecordedDateAndNeverTakesTheReplayJustSaved) {
    sReplay replay = RecordMatch(1, 0, 200, 3);
    for (int match = 0; match < 50; ++match) {
        replay.date = "2099-01-01 10:00:" + std::to_string(10 + match);
        replay.score[0] = 1000 + match;
        ASSERT_FALSE(SaveReplay(replay).empty());
    }
    std::ofstream(_folder + "/replay-20000101-000000.replay") << "not a replay";
    replay.date = "2026-12-21 14:05:09";
    replay.score[0] = 7;
    const std::string now = SaveReplay(replay);
    ASSERT_FALSE(now.empty());
    EXPECT_TRUE(std::filesystem::exists(now));
    EXPECT_TRUE(std::filesystem::exists(_folder + "/replay-20000101-000000.replay"));
    const std::vector<sReplayEntry> entries = ListReplays();
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front().score[0], 1049) << "newest by the recorded date first";
    EXPECT_EQ(entries[48].score[0], 1001) << "the oldest of the date to come went";
    EXPECT_EQ(entries.back().score[0], 7);
    // Two matches of one second go by the files' times.
    replay.date = "2099-01-01 10:00:59";
    replay.score[0] = 2000;
    SaveReplay(replay);
    replay.score[0] = 2001;
    SaveReplay(replay);
    EXPECT_EQ(ListReplays().front().score[0], 2001);
}

// The list reads each file's two ends once: a file damaged only in its middle is
// listed (playing it says what is wrong); a file read once is kept, not read again,
// until it changes; a listing given no time reads one file at a time, newest first.
TEST_F(ReplayStoreTest, TheListReadsTheEndsOnceAndALittleAtATime) {
    const sReplay big = RecordMatch(2, 1, 20000, 5);
    std::vector<std::string> paths;
    for (int match = 0; match < 3; ++match) {
        sReplay r = big;
        r.date = "2026-12-21 14:05:1" + std::to_string(match);
        r.score[0] = match;
        paths.push_back(SaveReplay(r));
    }
    std::string text;
    {
        std::ifstream in(paths[0], std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(text.size(), 2 * REPLAY_END_BYTES);
    text.replace(text.size() / 2, 10, "\x01\x02garbage");
    std::ofstream(paths[0], std::ios::binary) << text;
    // The saves' clean-up read the second already; the third is the newest, read first.
    StartListingReplays();
    EXPECT_FALSE(ListMoreReplays(0));
    ASSERT_EQ(ListedReplays().size(), 2u);
    EXPECT_EQ(ListedReplays().front().score[0], 2);
    EXPECT_TRUE(ListMoreReplays(0));
    EXPECT_EQ(ListedReplays().size(), 3u) << "the middle is not read";
    sReplay whole;
    std::string problem;
    EXPECT_FALSE(LoadReplayFile(paths[0], &whole, &problem));

    // The head spoilt behind the list's back, the file's time and size kept: still listed.
    struct stat before {};
    ASSERT_EQ(stat(paths[1].c_str(), &before), 0);
    {
        std::fstream f(paths[1], std::ios::in | std::ios::out | std::ios::binary);
        f.write("[jnk", 4); // a section title without its end
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, paths[1].c_str(), times, 0), 0);
    StartListingReplays();
    EXPECT_TRUE(ListMoreReplays(0)) << "nothing new to read";
    EXPECT_EQ(ListedReplays().size(), 3u);
    // Once its time changes it is read again, and left out.
    const timespec later[2] = {{0, UTIME_NOW}, {before.st_mtim.tv_sec + 5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, paths[1].c_str(), later, 0), 0);
    StartListingReplays();
    ListMoreReplays(0);
    EXPECT_EQ(ListedReplays().size(), 2u);
}

} // namespace
