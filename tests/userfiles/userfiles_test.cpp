#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "kit/KUserFiles.h"
#include "tests/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree: the program in <root>/games, a home in <root>/home, and the
// data beside the program, installed under <root>/share/games/zimbrel, or both.
class PlayerFiles : public ::testing::Test {
protected:
    CScratchFolder scratch{"userfiles"};
    const std::string &root = scratch.path();
    const std::string program = root + "/games", home = root + "/home", installed = root + "/share/games/zimbrel";

    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        fs::create_directories(program);
        fs::create_directories(home);
        KMiscTools::currentFilePath = program;
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        KMiscTools::currentFilePath.clear();
        // Made unwritable by some tests; the scratch folder goes after this.
        fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    }
    void dataBeside() { fs::create_directories(program + "/data/gfx"); }
    void dataInstalled() { fs::create_directories(installed + "/gfx"); }

    // The two folders as a user who may not write the program's folder sees
    // them: the tests' own account with the folder made read-only, or, for
    // root, whom permissions do not stop, the "nobody" account in a child.
    std::pair<std::string, std::string> foldersWithoutWriteAccess() {
        fs::permissions(program, fs::perms::owner_write, fs::perm_options::remove);
        if (geteuid() != 0) return {KUserFiles::settingsFolder(), KUserFiles::dataFolder()};
        fs::permissions(root, fs::perms::all);
        fs::permissions(home, fs::perms::all);
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            const std::string both = KUserFiles::settingsFolder() + '\n' + KUserFiles::dataFolder();
            _exit(write(fds[1], both.data(), both.size()) == static_cast<ssize_t>(both.size()) ? 0 : 4);
        }
        close(fds[1]);
        std::string both;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) both.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const size_t cut = both.find('\n');
        return {both.substr(0, cut), cut == std::string::npos ? "" : both.substr(cut + 1)};
    }
};

TEST_F(PlayerFiles, ACopyWithItsDataBesideItKeepsTheFilesInItsFolder) {
    dataBeside();
    EXPECT_EQ(KUserFiles::settingsFolder(), program);
    EXPECT_EQ(KUserFiles::dataFolder(), program);
    EXPECT_FALSE(fs::exists(home + "/.config"));
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

TEST_F(PlayerFiles, AFolderThatCannotBeWrittenSendsThemHome) {
    dataBeside();
    const auto [settings, data] = foldersWithoutWriteAccess();
    EXPECT_EQ(settings, home + "/.config/zimbrel");
    EXPECT_EQ(data, home + "/.local/share/zimbrel");
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_TRUE(fs::is_directory(data));
}

// An installed game never writes beside itself, even where it may (root under
// /usr, or an installation in the player's own prefix).
TEST_F(PlayerFiles, AnInstalledGameKeepsThemInTheFoldersTheDesktopNames) {
    dataInstalled();
    // Paths from '/' lie under the scratch root, from '~' under its home; a
    // variable is null when unset.
    const struct {
        const char *config, *data;
        const char *settingsFolder, *dataFolder;
    } cases[] = {
        {nullptr, nullptr, "~/.config/zimbrel", "~/.local/share/zimbrel"},
        {"/cfg/deeper", "/dat", "/cfg/deeper/zimbrel", "/dat/zimbrel"},       // made when missing
        {"", "relative/data", "~/.config/zimbrel", "~/.local/share/zimbrel"}, // not absolute: as if unset
    };
    auto scratch = [&](const char *path) { return (path[0] == '~' ? home : root) + (path + (path[0] == '~')); };
    for (const auto &c : cases) {
        auto set = [&](const char *variable, const char *value) {
            if (!value)
                unsetenv(variable);
            else
                setenv(variable, value[0] == '/' ? scratch(value).c_str() : value, 1);
        };
        set("XDG_CONFIG_HOME", c.config);
        set("XDG_DATA_HOME", c.data);
        EXPECT_EQ(KUserFiles::settingsFolder(), scratch(c.settingsFolder));
        EXPECT_EQ(KUserFiles::dataFolder(), scratch(c.dataFolder));
        EXPECT_TRUE(fs::is_directory(scratch(c.settingsFolder)));
        EXPECT_TRUE(fs::is_directory(scratch(c.dataFolder)));
    }
    // Nothing was written beside the program.
    EXPECT_TRUE(fs::is_empty(program));
}

// An installed game with no home to keep its files in makes none: it saves
// nothing (not beside itself, nor where it was started), and says so once.
TEST_F(PlayerFiles, AnInstalledGameWithoutAHomeSavesNothingAndSaysSoOnce) {
    dataInstalled();
    const std::string missing = root + "/nonexistent";
    setenv("HOME", missing.c_str(), 1);
    const std::string startedIn = root + "/started";
    fs::create_directories(startedIn);
    const fs::path before = fs::current_path();
    fs::current_path(startedIn);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KUserFiles::settingsFolder(), "");
    EXPECT_EQ(KUserFiles::dataFolder(), "");
    SaveSettings();
    SaveSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(missing)) << "the home was made";
    EXPECT_TRUE(fs::is_empty(startedIn));
    EXPECT_TRUE(fs::is_empty(program));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(missing), std::string::npos) << said;
    // An XDG folder below the missing home is no way around it.
    setenv("XDG_CONFIG_HOME", (missing + "/.config").c_str(), 1);
    SaveSettings();
    EXPECT_FALSE(fs::exists(missing));
}

// A variable that names a file, or a relative path, is passed over for the
// default, and said once.
TEST_F(PlayerFiles, AMisconfiguredXdgVariableIsSaidAndPassedOver) {
    dataInstalled();
    const std::string file = root + "/a-file";
    std::ofstream(file) << "x";
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    setenv("XDG_DATA_HOME", "more/relative/data", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KUserFiles::settingsFolder(), home + "/.config/zimbrel");
    EXPECT_EQ(KUserFiles::settingsFolder(), home + "/.config/zimbrel");
    EXPECT_EQ(KUserFiles::dataFolder(), home + "/.local/share/zimbrel");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("XDG_CONFIG_HOME"), std::string::npos) << said;
    EXPECT_NE(said.find("XDG_DATA_HOME"), std::string::npos) << said;
}

// What a save cut short by a kill leaves, removed at start-up once it is a
// minute old; anything else is left alone.
TEST_F(PlayerFiles, LeftoverTemporaryFilesOlderThanAMinuteAreRemoved) {
    const auto make = [&](const std::string &name, int ageSeconds) {
        std::ofstream(program + "/" + name) << "x";
        fs::last_write_time(program + "/" + name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    const std::set<std::string> removed = {"prefs.raw.AbC123", "controls.ini.zzzzzz", "best.ini.000000",
                                           "replay-20261221-140509.replay.Q1w2E3",
                                           "replay-20261221-140509-2.replay.aaaaaa"};
    const std::set<std::string> kept = {"prefs.raw.new123", "notes.txt.abcdef", "prefs.raw.abc",   "prefs.raw.ab-123",
                                        "prefs.raw",        "replay-x.replay",  "prefs.rawAbC1234"};
    for (const std::string &name : removed) make(name, 120);
    for (const std::string &name : kept) make(name, name == "prefs.raw.new123" ? 5 : 120);
    fs::create_symlink(program + "/prefs.raw", program + "/best.ini.linked");
    KUserFiles::removeLeftovers(program, {"prefs.raw", "controls.ini", "best.ini", "replay-*.replay"});
    for (const std::string &name : removed) EXPECT_FALSE(fs::exists(program + "/" + name)) << name;
    for (const std::string &name : kept) EXPECT_TRUE(fs::exists(program + "/" + name)) << name;
    EXPECT_TRUE(fs::is_symlink(program + "/best.ini.linked"));
    KUserFiles::removeLeftovers("", {"prefs.raw"});
}

TEST_F(PlayerFiles, TheSettingsOfAnInstalledGameAreReadBackFromHome) {
    dataInstalled();
    completeSettings = {3, 11, 4, 5, 6, 2, 1};
    gGameMode = 2;
    SaveSettings();
    EXPECT_EQ(fs::file_size(home + "/.config/zimbrel/prefs.raw"), 28u);
    EXPECT_FALSE(fs::exists(program + "/prefs.raw"));
    completeSettings = {7, 9, 2, 4, 0, 1, 0};
    gGameMode = 0;
    LoadSettings();
    EXPECT_EQ(completeSettings.volZik, 11);
    EXPECT_EQ(completeSettings.skin, 6);
    EXPECT_EQ(gGameMode, 2);
}

TEST_F(PlayerFiles, DataNamesLeadToTheInstalledDataWhenNoneIsBesideTheProgram) {
    const struct {
        const char *name;
        std::string beside, installedOnly; // the path with data beside the program, with installed data only
    } cases[] = {
        {"data\\gfx\\you.tga", "/games/data/gfx/you.tga", "/share/games/zimbrel/gfx/you.tga"},
        {"\\data/audio\\zimbrel.xm", "/games/data/audio/zimbrel.xm", "/share/games/zimbrel/audio/zimbrel.xm"},
        {"prefs.raw", "/games/prefs.raw", "/games/prefs.raw"},
        {"database\\x", "/games/database/x", "/games/database/x"},
        {"data", "/games/data", "/games/data"},
    };
    dataInstalled();
    for (const auto &c : cases) EXPECT_EQ(KMiscTools::makeFilePath(c.name), root + c.installedOnly) << c.name;
    EXPECT_TRUE(KMiscTools::dataIsInstalled());
    // A data folder beside the program wins: a build runs its own data.
    dataBeside();
    for (const auto &c : cases) EXPECT_EQ(KMiscTools::makeFilePath(c.name), root + c.beside) << c.name;
    EXPECT_FALSE(KMiscTools::dataIsInstalled());
}

// Installed data that others may write (as under /tmp/share) is not read: the
// names stay beside the program, where nothing is found.
TEST_F(PlayerFiles, InstalledDataOthersMayWriteIsPassedOver) {
    for (const std::string &folder : {installed, root + "/share/games", root + "/share"}) {
        dataInstalled();
        fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
        EXPECT_FALSE(KMiscTools::dataIsInstalled()) << folder;
        EXPECT_EQ(KMiscTools::makeFilePath("data\\gfx\\you.tga"), program + "/data/gfx/you.tga") << folder;
        fs::permissions(folder, fs::perms::others_write, fs::perm_options::remove);
    }
    EXPECT_TRUE(KMiscTools::dataIsInstalled());
}

} // namespace
