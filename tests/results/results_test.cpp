// The best results alone against the computer and their file, best.ini.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "frontend/results.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The date counts too: the same value reached on another day is a different result.
bool Same(const sBest &a, const sBest &b) { return a.value == b.value && a.date == b.date; }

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

// The cases run in order on one table, so each row is judged against what the rows before it left.
// Mode 0, difficulty 1 starts at level 2 and score 1500; row two raises only the level to 3, and
// row three then loses on level but wins on score with 2000.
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
        {0, 3, 9, 9999, NEWBEST_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TakeResult(t, c.mode, c.difficulty, c.level, c.score, "2026-12-21"), c.news)
            << c.mode << "/" << c.difficulty << " level " << c.level << " score " << c.score;
    // Level and score come from different games here: the 900 points that came with level 3 did
    // not touch the score.
    EXPECT_EQ(t.entries[0][1].level.value, 3);
    EXPECT_EQ(t.entries[0][1].level.date, "2026-12-21");
    EXPECT_EQ(t.entries[0][1].score.value, 2000);
    // Level 2 was reached without a point, so the level is kept while the score stays at 0, which
    // stands for no result.
    EXPECT_EQ(t.entries[2][1].score.value, 0);
    EXPECT_EQ(t.entries[2][2].level.value, 0);
    EXPECT_EQ(t.entries[1][1].level.value, 0);
}

// Writes a table as text and reads it back. The second result beats only the score of the first,
// so one place holds level 4 and score 13000 under two different dates, and both dates must
// survive.
TEST(BestResults, TheFilesTextReadsBackAsTheTable) {
    sBestResults t;
    TakeResult(t, 0, 0, 4, 12450, "2026-12-01");
    TakeResult(t, 0, 0, 1, 13000, "2026-12-02");
    // The largest int32_t, to show that the top of the range is still read as a number and not
    // refused as too big.
    TakeResult(t, 2, 2, 7, 2147483647, "2027-01-31");
    const std::string text = FormatBestResults(t);
    // Only the places that hold a result are written.
    EXPECT_NE(text.find("[blobs.easy]"), std::string::npos);
    EXPECT_NE(text.find("[water.hard]"), std::string::npos);
    // The bracket is left open so that this matches a section of any difficulty.
    EXPECT_EQ(text.find("[food"), std::string::npos);
    sBestResults back;
    ASSERT_TRUE(ParseBestResults(text, &back));
    EXPECT_TRUE(SameTable(t, back)) << text;
    ASSERT_TRUE(ParseBestResults("", &back));
    EXPECT_TRUE(SameTable(sBestResults{}, back));
}

// Each bad piece is appended to the good text and so falls into the same section, food.medium. The
// parse must still succeed and keep level 5, while a score that is negative, has trailing letters,
// exceeds 32 bits, is zero, or has a bad or absent date is left out.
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
        ASSERT_TRUE(ParseBestResults(good + b, &t)) << b;
        EXPECT_EQ(t.entries[1][1].level.value, 5) << b;
        EXPECT_EQ(t.entries[1][1].score.value, 0) << b;
        EXPECT_EQ(t.entries[1][1].score.date, "") << b;
    }
}

// Unlike a single bad value, broken syntax makes the whole parse fail.
TEST(BestResults, ATextThatIsNoIniFileGivesAnEmptyTable) {
    const std::string broken[] = {
        "[blobs.easy\nlevel = 3\nlevel_date = 2026-12-21\n",
        "[blobs.easy]\nlevel 3\n",
        std::string("\x7f\x45\x4c\x46\x00\x01\x02[blobs.easy]\nlevel = 3\n", 27),
    };
    for (const std::string &b : broken) {
        sBestResults t;
        // Filled beforehand, so the check below proves that a failed parse empties the table
        // rather than leaving the old results in it.
        TakeResult(t, 0, 0, 9, 9, "2026-12-21");
        EXPECT_FALSE(ParseBestResults(b, &t));
        EXPECT_TRUE(SameTable(sBestResults{}, t));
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

// Loading a file that cannot be used has a side effect: it reports the file on stderr and replaces
// it with the text of an empty table.
TEST_F(BestResultsFile, ABrokenOrHugeFileGivesAnEmptyTableAndIsWrittenAgainWhole) {
    const std::string cases[] = {
        "[blobs.easy\nlevel = 3\n",
        std::string(100 * 1024, '#'),
        std::string("\0\0\0\xff", 4),
    };
    for (const std::string &c : cases) {
        Write(c);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(SameTable(LoadBestResults(path), sBestResults{}));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("best.ini"), std::string::npos);
        EXPECT_EQ(Read(), FormatBestResults(sBestResults{}));
    }
    // A folder in the file's place reads as nothing and is left alone.
    fs::remove(path);
    // A directory cannot be opened as a file to be rewritten, so here the load must not try to
    // clear the place first.
    fs::create_directory(path);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SameTable(LoadBestResults(path), sBestResults{}));
    // Ends the capture begun above; whether anything was printed does not matter here.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(path));
}

} // namespace
