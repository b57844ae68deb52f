/*
 * Runs the command line parser on lists of arguments and checks its exit code, the settings it
 * fills in and the text it writes. Parse builds each call and gathers all three in one sParsed. A
 * code of -1 means that the game goes on to start, 0 that help or the version was printed and the
 * program ends, and 2 that the arguments were wrong.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/CommandLine.h"

namespace {

struct sParsed {
    int code;
    sCommandLine line;
    std::string out, err;
};

// Puts the program's name first, as main receives it, so the options start at index 1. Unlike
// main's array this one has no null after the last argument, so the parser has to go by the count.
sParsed Parse(std::vector<const char *> args) {
    args.insert(args.begin(), "zimbrel");
    sParsed p{};
    std::ostringstream out, err;
    p.code = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, NoOptionsKeepTheDialog) {
    sParsed p = Parse({});
    EXPECT_EQ(p.code, -1);
    EXPECT_FALSE(p.line.skipDialog);
    EXPECT_TRUE(p.out.empty() && p.err.empty());
}

TEST(CommandLine, AModeStartsWithoutTheDialog) {
    struct {
        const char *option;
        bool windowed;
    } cases[] = {{"--fullscreen", false}, {"--windowed", true}};
    for (const auto &c : cases) {
        sParsed p = Parse({c.option});
        EXPECT_EQ(p.code, -1) << c.option;
        EXPECT_TRUE(p.line.skipDialog) << c.option;
        EXPECT_EQ(p.line.windowed, c.windowed) << c.option;
    }
}

// A replay plays at once, in a window unless full screen is asked for.
TEST(CommandLine, AReplayPlaysWithoutTheDialog) {
    // The name is one argument, space included. Both "--replay name" and "--replay=name" work, and
    // a missing name is a mistake.
    sParsed p = Parse({"--replay", "match one.replay"});
    EXPECT_EQ(p.code, -1);
    EXPECT_EQ(p.line.replay, "match one.replay");
    EXPECT_TRUE(p.line.skipDialog);
    EXPECT_TRUE(p.line.windowed);
    p = Parse({"--fullscreen", "--replay=a.replay"});
    EXPECT_EQ(p.line.replay, "a.replay");
    EXPECT_FALSE(p.line.windowed);
    EXPECT_EQ(Parse({"--replay"}).code, 2);
}

// The window's scale for this run: 1 to 3, in a window (with or without the
// dialog); none given leaves the kept one.
TEST(CommandLine, AScaleIsForAWindow) {
    // 0 stands for no scale given, which is why 0 is refused as a value below.
    EXPECT_EQ(Parse({}).line.scale, 0);
    sParsed p = Parse({"--scale", "2"});
    EXPECT_EQ(p.code, -1);
    EXPECT_EQ(p.line.scale, 2);
    EXPECT_FALSE(p.line.skipDialog);
    p = Parse({"--windowed", "--scale=3"});
    EXPECT_EQ(p.line.scale, 3);
    EXPECT_TRUE(p.line.skipDialog && p.line.windowed);
    EXPECT_EQ(Parse({"--replay", "a.replay", "--scale", "1"}).line.scale, 1);
    // "-1" is read as the scale's value and refused for its range, not taken for an unknown
    // option.
    for (const char *bad : {"0", "4", "-1"}) {
        p = Parse({"--scale", bad});
        EXPECT_EQ(p.code, 2) << bad;
        EXPECT_NE(p.err.find("1, 2 or 3"), std::string::npos) << p.err;
    }
    p = Parse({"--fullscreen", "--scale", "2"});
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.err.find("--scale is for a window"), std::string::npos) << p.err;
}

TEST(CommandLine, HelpAndVersionPrintOnTheOutputAndEnd) {
    for (const char *help : {"--help", "-h"}) {
        sParsed p = Parse({help});
        EXPECT_EQ(p.code, 0);
        EXPECT_NE(p.out.find("Usage: zimbrel"), std::string::npos) << p.out;
        EXPECT_NE(p.out.find("--fullscreen"), std::string::npos);
        EXPECT_NE(p.out.find("--scale N"), std::string::npos);
        EXPECT_TRUE(p.err.empty());
    }
    sParsed v = Parse({"--version"});
    EXPECT_EQ(v.code, 0);
    // The whole output is compared, so the version line must end with one newline and have nothing
    // after it.
    EXPECT_EQ(v.out, std::string("zimbrel ") + ZIMBREL_VERSION + "\n");
    EXPECT_STREQ(GameVersion(), ZIMBREL_VERSION);
}

// Whatever the mistake, the usage goes to the error stream, nothing to the
// output, and the exit code is 2.
TEST(CommandLine, MistakesGiveTheUsageOnTheErrorStreamAndCodeTwo) {
    // One wrong argument is enough, even after a good one, as with --fullscreen followed by
    // --nope.
    const std::vector<std::vector<const char *>> mistakes = {
        {"--bogus"},       {"-x"}, {"level5"}, {"--fullscreen", "--windowed"}, {"--fullscreen", "--nope"}, {"--scale"},
        {"--scale", "two"}};
    for (const auto &args : mistakes) {
        sParsed p = Parse(args);
        EXPECT_EQ(p.code, 2) << args[0];
        EXPECT_TRUE(p.out.empty()) << args[0];
        // Searching backwards from position 0 can only match at the start, so the message must
        // begin with the program's name.
        EXPECT_EQ(p.err.rfind("zimbrel: ", 0), 0u) << p.err;
        EXPECT_NE(p.err.find("Usage: zimbrel"), std::string::npos) << p.err;
    }
}

} // namespace
