// window.ini: the window's scale, 1 to 3; a value the game cannot take keeps the
// default, and a file it could not read whole is kept aside before it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/windowsettings.h"
#include "tests/ScratchFolder.h"

namespace {

// Checks the window settings first as text parsed and formatted in memory, with the complaints
// collected in a vector, then as window.ini loaded and saved in a scratch program folder. The
// second test goes through the global gWindowSettings, and its steps build on each other. The load
// that meets the bad scale has to come before the save that leaves the .bad copy.
TEST(WindowSettings, TheFileGivesTheScaleAndABadValueKeepsTheDefault) {
    std::vector<std::string> said;
    const auto report = [&said](const std::string &line) { said.push_back(line); };
    bool whole = false;
    for (int scale : {1, 2, 3}) {
        const sWindowSettings s = ParseWindowSettings(FormatWindowSettings({scale}), report, &whole);
        EXPECT_EQ(s.scale, scale);
        EXPECT_TRUE(whole);
    }
    // Capitals and spaces around the equals sign make no difference; whole is not passed here.
    EXPECT_EQ(ParseWindowSettings("[Window]\nScale = 3\n", report).scale, 3);
    EXPECT_EQ(ParseWindowSettings("", report, &whole).scale, kDefaultWindowScale);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(said.empty());

    // "2.5" and "2x" begin with a valid digit, so reading only the leading number would wrongly
    // give 2.
    for (const char *bad : {"0", "4", "-2", "two", "2.5", "2x", ""}) {
        said.clear();
        const sWindowSettings s = ParseWindowSettings(std::string("[window]\nscale = ") + bad + "\n", report, &whole);
        EXPECT_EQ(s.scale, kDefaultWindowScale) << bad;
        EXPECT_FALSE(whole) << bad;
        // Stops the test here on a wrong count, since said[0] is read next.
        ASSERT_EQ(said.size(), 1u) << bad;
        EXPECT_NE(said[0].find("not 1, 2 or 3"), std::string::npos) << said[0];
    }
    // A line inih cannot read costs that line alone.
    said.clear();
    EXPECT_EQ(ParseWindowSettings("[window]\nthis is no line\nscale = 2\n", report, &whole).scale, 2);
    EXPECT_FALSE(whole);
    EXPECT_EQ(said.size(), 1u);
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowSettings, SavedAndLoadedAgainAndAnUnreadFileKeptAside) {
    CScratchProgramFolder scratch("window");
    ASSERT_TRUE(scratch.ok());
    const std::string file = scratch.path() + "/window.ini";
    LoadWindowSettings();
    EXPECT_EQ(gWindowSettings.scale, kDefaultWindowScale);
    gWindowSettings.scale = 3;
    SaveWindowSettings();
    // Overwrites the 3 in memory, so that the 3 expected below must come from the file.
    gWindowSettings.scale = 1;
    LoadWindowSettings();
    EXPECT_EQ(gWindowSettings.scale, 3);

    // The temporary stream closes at the end of the statement, so the text is on file before the
    // load.
    std::ofstream(file) << "[window]\nscale = 9\n";
    LoadWindowSettings();
    EXPECT_EQ(gWindowSettings.scale, kDefaultWindowScale);
    gWindowSettings.scale = 2;
    SaveWindowSettings();
    EXPECT_EQ(ReadFile(file + ".bad"), "[window]\nscale = 9\n");
    LoadWindowSettings();
    EXPECT_EQ(gWindowSettings.scale, 2);
    // Read whole now, it is written again without another copy.
    std::filesystem::remove(file + ".bad");
    SaveWindowSettings();
    EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
}

} // namespace
