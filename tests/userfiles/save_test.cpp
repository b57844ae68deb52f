// Replacing a player's file: links at the path are replaced and never written
// through, a failed save keeps the old file and says why, an unwritable folder
// is passed over in silence, and no temporary file is left behind.
#include "kit/KUserFiles.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool Save(const std::string &path, const std::string &bytes) {
    return KUserFiles::saveFileAtomically(path, bytes.data(), bytes.size());
}

class UserFiles : public ::testing::Test {
protected:
    CScratchFolder scratch_{"user-files"};
    const std::string &folder_ = scratch_.path();
    void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
    // Everything in the folder but the named files: temporaries left behind.
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(folder_), fs::directory_iterator())); }
};

TEST_F(UserFiles, ReplacesAFileWholeKeepingItsMode) {
    const std::string path = folder_ + "/prefs.raw";
    WriteAll(path, std::string(82, 'x'));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Save(path, std::string("\1\2\0\3", 4)));
    EXPECT_EQ(ReadAll(path), std::string("\1\2\0\3", 4));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(UserFiles, ALinkAtThePathIsReplacedNeverFollowed) {
    const struct {
        const char *name;
        bool targetExists;
    } cases[] = {{"to a file", true}, {"dangling", false}};
    for (const auto &c : cases) {
        const std::string target = folder_ + "/elsewhere", path = folder_ + "/prefs.raw";
        if (c.targetExists) WriteAll(target, std::string(82, 'x'));
        fs::create_symlink(target, path);
        ASSERT_TRUE(Save(path, std::string(28, 's'))) << c.name;
        EXPECT_FALSE(fs::is_symlink(path)) << c.name;
        EXPECT_EQ(ReadAll(path), std::string(28, 's')) << c.name;
        EXPECT_EQ(fs::exists(target), c.targetExists) << c.name;
        if (c.targetExists) {
            EXPECT_EQ(ReadAll(target), std::string(82, 'x')) << c.name;
        }
        fs::remove(path);
        fs::remove(target);
    }
}

// Runs the step in a child whose standard error is a pipe; its exit code, and what it said.
int InChild(const std::function<int()> &step, std::string &said) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        _exit(step());
    }
    close(pipeEnds[1]);
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A disk that fills up halfway through, played by a file size limit: the old
// file stays whole, the temporary goes, and the standard error says so.
TEST_F(UserFiles, AFailedWriteKeepsTheOldFileAndSaysSo) {
    const std::string path = folder_ + "/prefs.raw";
    WriteAll(path, "old settings");
    std::string said;
    const int code = InChild(
        [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small;
            if (getrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
            small.rlim_cur = 10;
            if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
            return Save(path, std::string(28, 'n')) ? 1 : 0;
        },
        said);
    EXPECT_EQ(code, 0) << "1: saved anyway, 3: no file size limit";
    EXPECT_EQ(ReadAll(path), "old settings");
    EXPECT_EQ(Entries(), 1u);
    EXPECT_NE(said.find("Could not save " + path), std::string::npos) << said;
}

// In a folder the player may not write, nothing is saved and nothing said; as
// the "nobody" account when the tests run as root.
TEST_F(UserFiles, AFolderThePlayerMayNotWriteIsPassedOverInSilence) {
    const std::string locked = folder_ + "/locked";
    fs::create_directory(locked);
    WriteAll(locked + "/prefs.raw", "old settings");
    fs::permissions(locked,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    std::string said;
    const int code = InChild(
        [&] {
            if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 3;
            return Save(locked + "/prefs.raw", std::string(28, 'n')) ? 1 : 0;
        },
        said);
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(code, 0) << "1: saved anyway, 3: could not become another user";
    EXPECT_EQ(ReadAll(locked + "/prefs.raw"), "old settings");
    EXPECT_EQ(said, "");
}

} // namespace
