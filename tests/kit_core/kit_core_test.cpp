/*
 * Checks KMiscTools' paths, year, clock, message box and address opening, and which files KLog
 * opens for each kind. KMiscTools holds its folder and its hooks in static state shared by the
 * whole process, so the fixtures and the box tests reset what they set, or it would reach the
 * tests that follow. The Clock tests replace the real counter with one set by hand, and the box
 * tests replace the box with a recorder, which makes their results exact. The Log tests change the
 * current directory, since the log files are looked for there by bare name.
 */
#include "kit/KLog.h"
#include "kit/KMiscTools.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a known base folder. Clearing it afterwards matters: an empty folder makes the
// next makeFilePath look up the executable's own.
class FilePath : public ::testing::Test {
protected:
    void SetUp() override { KMiscTools::currentFilePath = "/games/zimbrel"; }
    void TearDown() override { KMiscTools::currentFilePath.clear(); }
};

TEST_F(FilePath, JoinsTurnsBackslashesAndSkipsOneLeadingSeparator) {
    const struct {
        const char *name;
        const char *path;
    } cases[] = {
        {"data\\gfx\\you.tga", "/games/zimbrel/data/gfx/you.tga"},
        {"\\data\\gfx\\you.tga", "/games/zimbrel/data/gfx/you.tga"},
        {"/data/gfx/you.tga", "/games/zimbrel/data/gfx/you.tga"},
        {":data/gfx/you.tga", "/games/zimbrel/data/gfx/you.tga"},
        {"data/audio\\zimbrel.xm", "/games/zimbrel/data/audio/zimbrel.xm"},
        {"\\\\data", "/games/zimbrel//data"}, // only one character is skipped
        {"", "/games/zimbrel/"},
    };
    // Each result is compared before the next call, which reuses the buffer.
    for (const auto &c : cases) EXPECT_STREQ(KMiscTools::makeFilePath(c.name), c.path) << c.name;
}

TEST_F(FilePath, KeepsPathsOfAnyLengthWhole) {
    // A cut path names another file: "prefs.ra", or the folder above a picture.
    for (size_t folderLength : {240, 250, 300, 5000}) {
        // The name adds 25 characters to the folder and its slash, so the results run from 266
        // characters to 5026, beyond Linux's PATH_MAX of 4096.
        KMiscTools::currentFilePath = "/" + std::string(folderLength, 'f');
        const std::string expected = KMiscTools::currentFilePath + "/data/gfx/megaplanche.tga";
        EXPECT_EQ(KMiscTools::makeFilePath("data\\gfx\\megaplanche.tga"), expected) << folderLength;
    }
    // A shorter path after a long one leaves nothing of the long one behind.
    KMiscTools::currentFilePath = "/games/zimbrel";
    EXPECT_STREQ(KMiscTools::makeFilePath("b"), "/games/zimbrel/b");
}

TEST_F(FilePath, SharesOneBufferThatTheNextCallOverwrites) {
    const char *first = KMiscTools::makeFilePath("data\\page1.jpg");
    const char *second = KMiscTools::makeFilePath("prefs.raw");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "/games/zimbrel/prefs.raw");
}

// With no folder set, makeFilePath finds it through the running program's link in /proc and also
// stores it in currentFilePath, which the last check reads.
TEST(MiscTools, FindsTheExecutablesFolderWhenFirstAsked) {
    KMiscTools::currentFilePath.clear();
    std::string expected = fs::read_symlink("/proc/self/exe").parent_path().string() + "/prefs.raw";
    EXPECT_EQ(KMiscTools::makeFilePath("prefs.raw"), expected);
    EXPECT_EQ(std::string(KMiscTools::currentFilePath), fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(MiscTools, YearIsTheLocalCalendarYear) {
    time_t now = std::time(nullptr);
    tm local;
    localtime_r(&now, &local);
    EXPECT_EQ(KMiscTools::getYear(), local.tm_year + 1900);
}

// A counter the test sets, in microseconds.
int64_t gFakeCounts = 0;
// What the counter hook returns; false stands for a counter that cannot be read.
bool gFakeWorks = true;
bool fakeCounter(int64_t *counts, int64_t *unitsPerSecond) {
    *counts = gFakeCounts;
    *unitsPerSecond = 1000000;
    return gFakeWorks;
}

// Runs the clock on fakeCounter. TearDown's null hook brings back the real counter, which
// RealClockMeasuresASleep needs. gFakeCounts is not reset, so each test sets it before reading the
// clock.
class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        gFakeWorks = true;
        KMiscTools::setCounterHook(fakeCounter);
    }
    void TearDown() override { KMiscTools::setCounterHook(nullptr); }
};

// The last case is 2^32 + 10 whole milliseconds and 999 microseconds: the fraction is dropped and
// the low 32 bits leave 10. The precise reading keeps the fraction and does not wrap.
TEST_F(Clock, MillisecondsTruncateAndWrapAt32Bits) {
    const int64_t wrap = int64_t(1) << 32;
    const struct {
        int64_t microseconds;
        uint32_t milliseconds;
    } cases[] = {
        {0, 0},
        {19999, 19},
        {20000, 20},
        {(wrap - 10) * 1000, static_cast<uint32_t>(wrap - 10)},
        {(wrap + 10) * 1000 + 999, 10},
    };
    for (const auto &c : cases) {
        gFakeCounts = c.microseconds;
        EXPECT_EQ(KMiscTools::getMilliseconds(), c.milliseconds) << c.microseconds;
        EXPECT_DOUBLE_EQ(KMiscTools::getPreciseMilliseconds(), c.microseconds / 1000.0) << c.microseconds;
    }
}

TEST_F(Clock, DifferencesHoldAcrossTheWrap) {
    const int64_t wrap = int64_t(1) << 32;
    // The second start reads 2^32 - 10 before and 10 after; the unsigned difference is still 20.
    // The third begins half a millisecond late, so truncation and the wrap meet, and it reads 2^32
    // - 20, then 0.
    for (int64_t start : {int64_t(5000), (wrap - 10) * 1000, (wrap - 20) * 1000 + 500}) {
        gFakeCounts = start;
        uint32_t before = KMiscTools::getMilliseconds();
        gFakeCounts = start + 20000;
        uint32_t after = KMiscTools::getMilliseconds();
        EXPECT_EQ(static_cast<uint32_t>(after - before), 20u) << start;
    }
}

// The whole reading gives 0, which is also a valid time; only the precise one, being negative,
// tells a failure apart.
TEST_F(Clock, AnUnreadableCounterReadsZero) {
    gFakeCounts = 123456789;
    gFakeWorks = false;
    EXPECT_EQ(KMiscTools::getMilliseconds(), 0u);
    EXPECT_LT(KMiscTools::getPreciseMilliseconds(), 0.0);
}

TEST(MiscTools, RealClockMeasuresASleep) {
    uint32_t before = KMiscTools::getMilliseconds();
    usleep(20000);
    uint32_t elapsed = KMiscTools::getMilliseconds() - before;
    EXPECT_GE(elapsed, 19u);
    // Leaves about 40 ms for a late wake-up on a busy machine.
    EXPECT_LT(elapsed, 60u);
}

std::string gCaption, gText;
// A std::string cannot be made from a null pointer, so messageBox has to turn a null text into ""
// before it calls the hook.
void recordBox(const char *caption, const char *text) {
    gCaption = caption;
    gText = text;
}

TEST(MiscTools, MessageBoxGoesToTheHookWithNullTextEmpty) {
    KMiscTools::setMessageBoxHook(recordBox);
    KMiscTools::messageBox("Could not create openGL Context", "OpenGl error");
    EXPECT_EQ(gCaption, "Could not create openGL Context");
    EXPECT_EQ(gText, "OpenGl error");
    KMiscTools::messageBox("Caption only", nullptr);
    EXPECT_EQ(gCaption, "Caption only");
    EXPECT_EQ(gText, "");
    KMiscTools::setMessageBoxHook(nullptr);
}

// Runs in a fresh temporary folder, the log's "current directory".
class Log : public ::testing::Test {
protected:
    // Taken when the fixture is constructed, before SetUp changes the directory.
    fs::path previous = fs::current_path();
    CScratchFolder scratch{"log"};
    // Initialised from scratch, so it must stay declared after it.
    const fs::path folder = scratch.path();
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        fs::current_path(folder);
    }
    // Runs before the members are destroyed, so the process has left the folder by the time
    // scratch goes.
    void TearDown() override { fs::current_path(previous); }
};

TEST_F(Log, TextFileKindOpensOneFilePerChannel) {
    {
        KLog log(K_LOG_TEXTFILES);
        // The info channel is off, yet its file is opened all the same: the flag and the file are
        // independent.
        EXPECT_FALSE(log._infoEnabled);
        EXPECT_TRUE(log._errorEnabled);
        EXPECT_TRUE(log._fatalEnabled);
        EXPECT_TRUE(log._debugEnabled);
        EXPECT_NE(log._infoFile, nullptr);
        EXPECT_NE(log._debugFile, nullptr);
    }
    for (const char *name : {"infos.log", "errors.log", "fatals.log", "debug.log"})
        EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(Log, TheGamesKindOpensNothing) {
    {
        KLog log(K_LOG_NOFILES);
        EXPECT_EQ(log._infoFile, nullptr);
        EXPECT_EQ(log._errorFile, nullptr);
        EXPECT_EQ(log._fatalFile, nullptr);
        EXPECT_EQ(log._debugFile, nullptr);
        // The reverse of the text file kind's info channel: enabled, but with no file, so an
        // enabled flag does not promise a usable pointer.
        EXPECT_TRUE(log._errorEnabled);
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// A system without the desktop's opener (a minimal one has no xdg-open): the
// player is shown the address to open it by hand; an address of another kind is
// still refused without a word.
TEST(MiscTools, AnAddressNoOpenerCanTakeIsShownInABox) {
    // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char empty[] = "/tmp/zimbrel-no-opener-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    const char *path = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = path ? path : "";
    // The new folder is empty, so a search of PATH finds no opener.
    setenv("PATH", empty, 1);
    const struct {
        const char *target, *shown;
    } cases[] = {
        {"https://zimbrel.example/drivers", "https://zimbrel.example/drivers"},
        {"/games/zimbrel/data/help/index page.html", "file:///games/zimbrel/data/help/index%20page.html"},
        {"javascript:alert(1)", nullptr},
    };
    KMiscTools::setMessageBoxHook(recordBox);
    for (const auto &c : cases) {
        // Cleared for each case, or the box of the address before would make the refused one look
        // as if it had been shown.
        gCaption = gText = "";
        KMiscTools::launchURL(c.target);
        if (c.shown) {
            EXPECT_EQ(gCaption, "Could not open the page") << c.target;
            // The address may stand anywhere in the text. A plain path is shown as a file address
            // with its space written %20.
            EXPECT_NE(gText.find(c.shown), std::string::npos) << gText;
        } else {
            EXPECT_EQ(gCaption, "") << c.target;
        }
    }
    KMiscTools::setMessageBoxHook(nullptr);
    setenv("PATH", oldPath.c_str(), 1);
    rmdir(empty);
}

} // namespace
