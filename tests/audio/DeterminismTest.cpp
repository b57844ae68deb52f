// The generator writes the same bytes on every run, and the build's audio
// folder holds exactly what it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/audio/AudioFiles.h"

namespace {

// Runs the generator into a fresh folder; returns that folder, or "" on failure.
std::string generate() {
    char folder[] = "/tmp/zimbrel-soundgen-XXXXXX";
    if (!mkdtemp(folder)) return "";
    const pid_t child = fork();
    if (child == 0) {
        execl(ZIMBREL_SOUNDGEN, ZIMBREL_SOUNDGEN, folder, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return folder;
}

void removeFolder(const std::string &folder, const std::vector<std::string> &files) {
    for (const std::string &f : files) unlink((folder + "/" + f).c_str());
    rmdir(folder.c_str());
}

} // namespace

TEST(Generator, TwoRunsAndTheBuildAgreeByteForByte) {
    std::vector<std::string> files = {"zimbrel.xm"};
    for (const std::string &name : sampleNames()) files.push_back(name + ".wav");
    const std::string first = generate();
    const std::string second = generate();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    for (const std::string &f : files) {
        const std::vector<char> a = readAll(first + "/" + f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == readAll(second + "/" + f)) << f << " differs between two runs";
        EXPECT_TRUE(a == readAll(audioPath(f))) << f << " differs from the build's copy";
    }
    removeFolder(first, files);
    removeFolder(second, files);
}
