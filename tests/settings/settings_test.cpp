/*
 * Checks how the game's settings are loaded from and saved to prefs.raw, a record of seven 32-bit
 * little-endian numbers. The tests write raw bytes, call LoadSettings and compare the global
 * completeSettings, or call SaveSettings and compare the bytes on disk. The mode also lives in the
 * global gGameMode, which a load of a file sets and a save takes its value from. Both globals
 * outlive a test, so the fixture resets them each time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "tests/ScratchFolder.h"

namespace {

constexpr sGameSettings kDefaults{7, 9, 2, 4, 0, 1, 0};

// The cast to unsigned comes before the shift so that negative values give their two's complement
// bytes: -3 becomes FD FF FF FF, and 12 becomes 0C 00 00 00.
std::vector<unsigned char> LittleEndian(std::initializer_list<int32_t> values) {
    std::vector<unsigned char> bytes;
    for (int32_t value : values)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * b)));
    return bytes;
}

// The order is that of the record in the file, so one list can serve as both file contents and
// expected fields.
std::vector<int32_t> Fields(const sGameSettings &s) {
    return {s.volSfx, s.volZik, s.moxelWater, s.moxelMoxel, s.skin, s.gameMode, s.difficulty};
}

// The program's folder is a fresh temporary one for every test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        completeSettings = kDefaults;
        gGameMode = 0;
    }
    CScratchProgramFolder scratch_{"settings"};
    const std::string &folder_ = scratch_.path();
    void UseFolder(const std::string &folder) { KMiscTools::currentFilePath = folder; }
    std::string File() const { return folder_ + "/prefs.raw"; }
    void Write(const std::vector<unsigned char> &bytes) {
        FILE *file = std::fopen(File().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::vector<unsigned char> Read() {
        std::vector<unsigned char> bytes;
        FILE *file = std::fopen(File().c_str(), "rb");
        if (!file) return bytes;
        // c is an int so that a byte of 0xFF is not mistaken for EOF.
        for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
        return bytes;
    }
};

TEST_F(SettingsTest, WithoutAFileTheDefaultsHoldAndTheFrontEndStartsInModeZero) {
    gGameMode = 0;
    LoadSettings();
    EXPECT_EQ(Fields(completeSettings), Fields(kDefaults));
    EXPECT_EQ(gGameMode, 0);
    SaveSettings();
    // The sixth number is 0 from gGameMode, although completeSettings.gameMode still held the
    // default 1.
    EXPECT_EQ(Read(), LittleEndian({7, 9, 2, 4, 0, 0, 0}));
}

TEST_F(SettingsTest, LoadRepairsEveryFieldOutOfItsRange) {
    const struct {
        const char *name;
        std::vector<int32_t> file, loaded;
    } cases[] = {
        {"in range", {3, 14, 5, 2, 6, 2, 2}, {3, 14, 5, 2, 6, 2, 2}},
        {"volumes above and below", {20, -3, 2, 4, 0, 1, 0}, {14, 0, 2, 4, 0, 1, 0}},
        {"group sizes above and below", {7, 9, 6, 1, 0, 1, 0}, {7, 9, 5, 2, 0, 1, 0}},
        {"skin 7, mode 3, difficulty -1", {7, 9, 2, 4, 7, 3, -1}, {7, 9, 2, 4, 0, 0, 0}},
        {"skin, mode and difficulty below", {7, 9, 2, 4, -1, -1, 4}, {7, 9, 2, 4, 0, 0, 0}},
        {"extremes",
         {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX},
         {0, 14, 2, 5, 0, 0, 0}},
    };
    // Volumes are held to 0 to 14 and group sizes to 2 to 5, at the nearer end: 20 becomes 14, 1
    // becomes 2. Skin, mode and difficulty fall back to 0 instead, so mode 3 becomes 0 and not 2.
    for (const auto &c : cases) {
        completeSettings = kDefaults;
        std::vector<unsigned char> bytes;
        for (int32_t value : c.file) {
            const std::vector<unsigned char> field = LittleEndian({value});
            bytes.insert(bytes.end(), field.begin(), field.end());
        }
        Write(bytes);
        LoadSettings();
        EXPECT_EQ(Fields(completeSettings), c.loaded) << c.name;
        EXPECT_EQ(gGameMode, c.loaded[5]) << c.name;
    }
}

TEST_F(SettingsTest, ShortFileReplacesOnlyTheFieldsItHolds) {
    Write(LittleEndian({12, 30, 3}));
    LoadSettings();
    // Twelve bytes hold three fields: 12 stays, 30 is cut to 14, 3 stays. The other four keep
    // their defaults, and gGameMode takes the default mode 1.
    EXPECT_EQ(Fields(completeSettings), (std::vector<int32_t>{12, 14, 3, 4, 0, 1, 0}));
    EXPECT_EQ(gGameMode, 1);
}

TEST_F(SettingsTest, SaveWritesExactlyTheRecordOverALongerFile) {
    std::vector<unsigned char> longer(40, 0xAB);
    Write(longer);
    completeSettings = sGameSettings{1, 2, 3, 4, 5, 0, 2};
    gGameMode = 2;
    SaveSettings();
    // The record is 28 bytes, so the old file's last 12 must be gone. The mode is gGameMode's 2,
    // not the struct's 0.
    EXPECT_EQ(Read(), LittleEndian({1, 2, 3, 4, 5, 2, 2}));
    completeSettings = kDefaults;
    LoadSettings();
    EXPECT_EQ(Fields(completeSettings), (std::vector<int32_t>{1, 2, 3, 4, 5, 2, 2}));
}

TEST_F(SettingsTest, UnwritableFolderIsSkippedSilently) {
    // A folder that is a file cannot hold prefs.raw, even for root.
    Write(LittleEndian({1}));
    UseFolder(File());
    gGameMode = 2;
    SaveSettings();
    LoadSettings();
    // The save stores gGameMode in completeSettings even when no file can be written, and the
    // failed load leaves it there.
    EXPECT_EQ(completeSettings.gameMode, 2);
    EXPECT_EQ(Read(), LittleEndian({1}));
}

TEST_F(SettingsTest, OnlyARegularFileIsReadAndNothingElseHoldsTheLoadUp) {
    // A FIFO would block the open until a writer came; a device or a folder is no settings file either.
    const struct {
        const char *name;
        bool (*make)(const std::string &path);
    } cases[] = {
        {"FIFO", [](const std::string &path) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"link to /dev/zero", [](const std::string &path) { return symlink("/dev/zero", path.c_str()) == 0; }},
        {"folder", [](const std::string &path) { return mkdir(path.c_str(), 0700) == 0; }},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.make(File())) << c.name;
        completeSettings = kDefaults;
        // Differs from the default mode 1, so a load that went on to set the mode would show.
        gGameMode = 2;
        alarm(20); // a load that blocks ends the test here rather than hanging it
        LoadSettings();
        alarm(0);
        EXPECT_EQ(Fields(completeSettings), Fields(kDefaults)) << c.name;
        EXPECT_EQ(gGameMode, 2) << c.name;
        ASSERT_EQ(std::remove(File().c_str()), 0) << c.name;
    }
}

} // namespace
