#include "frontend/settings.h"

#include <cstdio>
#include <string>

#include "kit/KDataFile.h"
#include "kit/KUserFiles.h"
#include "match/rules/limits.h"

sGameSettings completeSettings = {7, 9, kDefaultGroupWater, kDefaultGroupBlob, 0, 1, 0};
int32_t gGameMode = 0;

namespace {

constexpr const char *kSettingsFile = "prefs.raw";
constexpr int kFieldCount = 7;
constexpr int kFileSize = kFieldCount * 4;

int32_t *Fields(sGameSettings &settings) {
    static_assert(sizeof(sGameSettings) == kFileSize, "the record is the file image");
    return &settings.volSfx;
}

// The file is little-endian whatever the machine.
void Encode(sGameSettings &settings, unsigned char *bytes) {
    const int32_t *fields = Fields(settings);
    for (int i = 0; i < kFieldCount; ++i) {
        const uint32_t v = static_cast<uint32_t>(fields[i]);
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<unsigned char>(v >> (8 * b));
    }
}

void Decode(const unsigned char *bytes, sGameSettings &settings) {
    int32_t *fields = Fields(settings);
    for (int i = 0; i < kFieldCount; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
        fields[i] = static_cast<int32_t>(v);
    }
}

void Clamp(int32_t &value, int32_t low, int32_t high) {
    if (value > high) value = high;
    if (value < low) value = low;
}

// Out-of-range choices fall back to the first one.
void ResetOutside(int32_t &value, int32_t end) {
    if (value >= end || value < 0) value = 0;
}

std::string SettingsPath() { return KUserFiles::inFolder(KUserFiles::settingsFolder(), kSettingsFile); }

} // namespace

void LoadSettings() {
    // Only a regular file is read: a FIFO in its place would hold the game up for ever.
    size_t size;
    FILE *file = KDataFile::openRegular(SettingsPath().c_str(), &size);
    if (!file) return;
    // A short file replaces only the leading bytes it holds, so how many were read does not matter.
    unsigned char bytes[kFileSize];
    Encode(completeSettings, bytes);
    [[maybe_unused]] const size_t got = std::fread(bytes, 1, kFileSize, file);
    std::fclose(file);
    Decode(bytes, completeSettings);

    Clamp(completeSettings.volSfx, 0, 14);
    Clamp(completeSettings.volZik, 0, 14);
    Clamp(completeSettings.moxelWater, 2, 5);
    Clamp(completeSettings.moxelMoxel, 2, 5);
    ResetOutside(completeSettings.skin, 7);
    ResetOutside(completeSettings.gameMode, 3);
    ResetOutside(completeSettings.difficulty, LIMIT_DIFFICULTY.highest + 1);
    gGameMode = completeSettings.gameMode;
}

void SaveSettings() {
    completeSettings.gameMode = gGameMode;
    unsigned char bytes[kFileSize];
    Encode(completeSettings, bytes);
    KUserFiles::saveFileAtomically(SettingsPath(), bytes, kFileSize);
}
