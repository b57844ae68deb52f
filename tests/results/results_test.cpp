// The best results alone against the computer and their file, best.ini.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/results.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

bool Same(const sBest &a, const sBest &b) { return a.value == b.value && a.date == b.date && a.group == b.group; }

// What a reading says, one line each.
struct sSaid {
    std::vector<std::string> lines;
    std::function<void(const std::string &)> report() {
        return [this](const std::string &line) { lines.push_back(line); };
    }
};

// Compares every mode and difficulty, so a result that landed in the wrong place fails as well as
// a missing one.
bool SameTable(const sBestResults &a, const sBestResults &b) {
    for (int m = 0; m < kResultModes; ++m)
        for (int d = 0; d < kResultDifficulties; ++d)
            if (!Same(a.entries[m][d].level, b.entries[m][d].level) ||
                !Same(a.entries[m][d].score, b.entries[m][d].score))
                return false;
    return true;
}

TEST(BestResults, AResultReplacesOnlyWhatItBeats) {
    sBestResults t;
    EXPECT_EQ(TakeResult(t, 0, 1, 2, 1500, "2026-12-20"), NEWBEST_LEVEL | NEWBEST_SCORE);
    const struct {
        int32_t mode, difficulty, level, score, news;
    } cases[] = {
        {0, 1, 2, 1500, NEWBEST_NONE},                // equal beats nothing
        {0, 1, 3, 900, NEWBEST_LEVEL},                // higher level, lower score
        {0, 1, 1, 2000, NEWBEST_SCORE},               // lower level, higher score
        {0, 2, 1, 10, NEWBEST_LEVEL | NEWBEST_SCORE}, // another difficulty keeps its own
        {2, 1, 2, 0, NEWBEST_LEVEL},                  // no points is no score
        {2, 2, 1, 0, NEWBEST_NONE},                   // the first level without a point is nothing
        {3, 1, 9, 9999, NEWBEST_NONE},
        {-1, 0, 9, 9999, NEWBEST_NONE},
        {0, 4, 9, 9999, NEWBEST_NONE},
        {0, 3, 2, 5, NEWBEST_LEVEL | NEWBEST_SCORE}, // expert keeps its own too
    };
    for (const auto &c : cases)
        EXPECT_EQ(TakeResult(t, c.mode, c.difficulty, c.level, c.score, "2026-12-21"), c.news)
            << c.mode << "/" << c.difficulty << " level " << c.level << " score " << c.score;
    EXPECT_EQ(t.entries[0][1].level.value, 3);
    EXPECT_EQ(t.entries[0][1].level.date, "2026-12-21");
    EXPECT_EQ(t.entries[0][1].score.value, 2000);
    EXPECT_EQ(t.entries[2][1].score.value, 0);
    EXPECT_EQ(t.entries[2][2].level.value, 0);
    EXPECT_EQ(t.entries[1][1].level.value, 0);
}

TEST(BestResults, TheFilesTextReadsBackAsTheTable) {
    sBestResults t;
    TakeResult(t, 0, 0, 4, 12450, "2026-12-01", 3);
    TakeResult(t, 0, 0, 1, 13000, "2026-12-02", 4);
    TakeResult(t, 2, 2, 7, 2147483647, "2027-01-31");
    const std::string text = FormatBestResults(t);
    // Each result with the group size it was made with, where it has one.
    EXPECT_NE(text.find("level_group = 3"), std::string::npos) << text;
    EXPECT_NE(text.find("score_group = 4"), std::string::npos) << text;
    // Only the places that hold a result are written.
    EXPECT_NE(text.find("[blobs.easy]"), std::string::npos);
    EXPECT_NE(text.find("[water.hard]"), std::string::npos);
    EXPECT_EQ(text.find("[food"), std::string::npos);
    sBestResults back;
    sSaid said;
    ASSERT_TRUE(ParseBestResults(text, &back, said.report()));
    EXPECT_TRUE(SameTable(t, back)) << text;
    EXPECT_FALSE(back.damaged);
    ASSERT_TRUE(ParseBestResults("", &back, said.report()));
    EXPECT_TRUE(SameTable(sBestResults{}, back));
    EXPECT_TRUE(said.lines.empty());
}

// A group size that is none is forgotten; its result stands.
TEST(BestResults, AGroupSizeThatIsNoneIsForgotten) {
    for (const char *group : {"1", "6", "x", "-2", ""}) {
        sBestResults t;
        sSaid said;
        ASSERT_TRUE(ParseBestResults(std::string("[water.easy]\nscore = 40\nscore_date = 2026-12-21\nscore_group = ") +
                                         group + "\n",
                                     &t, said.report()));
        EXPECT_EQ(t.entries[2][0].score.value, 40) << group;
        EXPECT_EQ(t.entries[2][0].score.group, 0) << group;
    }
}

TEST(BestResults, AValueThatIsNoResultLeavesOnlyThatResultEmpty) {
    const std::string good = "[food.medium]\nlevel = 5\nlevel_date = 2026-12-21\n";
    const char *bad[] = {
        "score = -3\nscore_date = 2026-12-21\n",
        "score = 3x\nscore_date = 2026-12-21\n",
        "score = 99999999999\nscore_date = 2026-12-21\n",
        "score = 0\nscore_date = 2026-12-21\n",
        "score = 300\nscore_date = 2026-13-01\n",
        "score = 300\nscore_date = yesterday\n",
        "score = 300\n",
    };
    for (const char *b : bad) {
        sBestResults t;
        sSaid said;
        ASSERT_TRUE(ParseBestResults(good + b, &t, said.report())) << b;
        EXPECT_EQ(said.lines.size(), 1u) << b;
        EXPECT_TRUE(t.damaged) << b;
        EXPECT_EQ(t.entries[1][1].level.value, 5) << b;
        EXPECT_EQ(t.entries[1][1].score.value, 0) << b;
        EXPECT_EQ(t.entries[1][1].score.date, "") << b;
    }
}

// A file of three entries with one bad line in the middle one: that entry
// alone is left empty, and the line is said.
TEST(BestResults, OneBadLineEmptiesOnlyItsEntry) {
    const std::string before = "[blobs.easy]\nlevel = 3\nlevel_date = 2026-12-01\n"
                               "[food.medium]\nscore = 700\nscore_date = 2026-12-02\n";
    const std::string after = "level = 4\nlevel_date = 2026-12-03\n[water.hard]\nscore = 90\nscore_date = 2026-12-04\n";
    const struct {
        const char *name;
        std::string line;
    } cases[] = {
        {"no equals sign", "level 4\n"},
        {"a zero byte", std::string("score = 9\0\n", 11)},
        {"longer than a line may be", "score = " + std::string(300, '9') + "\n"},
        {"a name given again", "score = 800\n"},
        // Its lines run into the section before it, which is left empty.
        {"a broken section title", "[food.hard\n"},
    };
    for (const auto &c : cases) {
        const std::string text = before + c.line + after;
        sBestResults t;
        sSaid said;
        ASSERT_TRUE(ParseBestResults(text, &t, said.report())) << c.name;
        ASSERT_EQ(said.lines.size(), 1u) << c.name;
        EXPECT_NE(said.lines[0].find("line 7"), std::string::npos) << said.lines[0];
        EXPECT_TRUE(t.damaged);
        EXPECT_EQ(t.entries[0][0].level.value, 3) << c.name;
        EXPECT_EQ(t.entries[1][1].score.value, 0) << c.name;
        EXPECT_EQ(t.entries[1][1].level.value, 0) << c.name;
        EXPECT_EQ(t.entries[2][2].score.value, 90) << c.name;
        EXPECT_EQ(t.entries[2][2].score.date, "2026-12-04") << c.name;
    }
}

TEST(BestResults, ATextThatIsNoIniFileGivesAnEmptyTable) {
    std::string binary;
    for (int i = 0; i < 4000; ++i) binary += static_cast<char>((i * 7919) >> 3);
    const std::string broken[] = {
        binary,
        std::string(100, '[') + "\n" + std::string(2000, '\n') +
            "\x7f\x45\x4c\x46\n\x01\n\x02\n[\n[\n[\n[\n[\n[\n[\n[\n",
    };
    for (const std::string &b : broken) {
        sBestResults t;
        TakeResult(t, 0, 0, 9, 9, "2026-12-21");
        sSaid said;
        EXPECT_FALSE(ParseBestResults(b, &t, said.report()));
        EXPECT_TRUE(SameTable(sBestResults{}, t));
        EXPECT_TRUE(t.damaged);
    }
}

// The members are initialised in the order they are declared: folder refers into scratch and path
// is built from folder, so scratch must stay first. GoogleTest builds a new fixture for each test,
// which gives each one its own folder.
class BestResultsFile : public ::testing::Test {
protected:
    CScratchFolder scratch{"best"};
    const std::string &folder = scratch.path();
    const std::string path = folder + "/best.ini";
    void SetUp() override { ASSERT_TRUE(scratch.ok()); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next load.
    void Write(const std::string &text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Read() {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(BestResultsFile, KeepsWhatWasSavedAndAMissingFileIsAnEmptyTable) {
    EXPECT_TRUE(SameTable(LoadBestResults(path), sBestResults{}));
    EXPECT_FALSE(fs::exists(path)) << "reading alone writes nothing";
    sBestResults t;
    TakeResult(t, 1, 2, 3, 4500, "2026-12-21");
    ASSERT_TRUE(SaveBestResults(path, t));
    EXPECT_TRUE(SameTable(LoadBestResults(path), t));
}

// A file that could not be read whole is never written over on reading, and is
// kept as best.ini.bad when the next best result writes the file.
TEST_F(BestResultsFile, ADamagedOrHugeFileIsKeptAsBadBeforeItIsWrittenAgain) {
    const std::string cases[] = {
        "[blobs.easy]\nlevel = 3\nlevel_date = 2026-12-21\n[food.easy]\nscore 4\n",
        std::string(100 * 1024, '#'),
        std::string(3000, '['),
    };
    for (const std::string &c : cases) {
        Write(c);
        fs::remove(path + ".bad");
        testing::internal::CaptureStderr();
        sBestResults t = LoadBestResults(path);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("best.ini"), std::string::npos);
        EXPECT_EQ(Read(), c) << "reading alone writes nothing";
        EXPECT_TRUE(t.damaged);
        EXPECT_EQ(t.entries[0][0].level.value, &c == &cases[0] ? 3 : 0) << "the good lines are kept";
        TakeResult(t, 2, 0, 2, 50, "2026-12-22");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(SaveBestResults(path, t));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("best.ini.bad"), std::string::npos);
        std::ifstream kept(path + ".bad", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c);
        EXPECT_EQ(Read(), FormatBestResults(t));
        // Once written whole, the file is the game's own again.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadBestResults(path).damaged);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// What is no regular file is refused at once, never waited on nor read without
// end: a FIFO, a link to an endless device, a folder. A result then replaces
// the FIFO and the link with a file; the folder is left alone.
TEST_F(BestResultsFile, AFifoADeviceOrAFolderInItsPlaceIsAnEmptyTableAtOnce) {
    const std::function<void()> makers[] = {
        [this] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
        [this] { fs::create_symlink("/dev/zero", path); },
        [this] { fs::create_directory(path); },
    };
    for (const auto &make : makers) {
        fs::remove(path);
        make();
        alarm(20); // a load that blocks ends the test here rather than hanging it
        const sBestResults t = LoadBestResults(path);
        alarm(0);
        EXPECT_TRUE(SameTable(t, sBestResults{}));
        EXPECT_FALSE(t.damaged);
    }
    EXPECT_TRUE(fs::is_directory(path));
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
    sBestResults t = LoadBestResults(path);
    TakeResult(t, 0, 1, 3, 10, "2026-12-22");
    ASSERT_TRUE(SaveBestResults(path, t));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_TRUE(SameTable(LoadBestResults(path), t));
}

// The match's side: the table says when the last match taken left no result.
TEST(BestResults, TheLastMatchThatLeftNoResultIsKnown) {
    CScratchProgramFolder program("best-match");
    ASSERT_TRUE(program.ok());
    const struct {
        int32_t level, score;
        bool none;
    } cases[] = {{1, 0, true}, {1, 350, false}, {2, 0, false}, {1, 0, true}};
    for (const auto &c : cases) {
        TakeMatchResult(0, 0, c.level, c.score, "2026-12-21", 4);
        EXPECT_EQ(LastMatchLeftNoResult(), c.none) << c.level << " " << c.score;
    }
    TakeNewBests();
}

} // namespace
