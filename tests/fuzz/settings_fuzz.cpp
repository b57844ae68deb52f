// The settings file loader on any "prefs.raw": whatever the file holds (short,
// huge, garbage), every setting comes out in its range, the front end's game
// mode follows the loaded one, a field the file does not reach keeps its
// default, and saving writes exactly 28 bytes that load back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {

constexpr sGameSettings kDefaults = {7, 9, 2, 4, 0, 1, 0};

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Same(const sGameSettings &a, const sGameSettings &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string folder = fuzz::Folder();
    static const std::string path = folder + "/prefs.raw";
    KMiscTools::currentFilePath = folder;
    fuzz::WriteFile(path, data, size);

    completeSettings = kDefaults;
    gGameMode = 0;
    LoadSettings();
    const sGameSettings loaded = completeSettings;
    Check(loaded.volSfx >= 0 && loaded.volSfx <= 14 && loaded.volZik >= 0 && loaded.volZik <= 14);
    Check(loaded.moxelWater >= 2 && loaded.moxelWater <= 5 && loaded.moxelMoxel >= 2 && loaded.moxelMoxel <= 5);
    Check(loaded.skin >= 0 && loaded.skin <= 6 && loaded.gameMode >= 0 && loaded.gameMode <= 2);
    Check(loaded.difficulty >= 0 && loaded.difficulty <= 2 && gGameMode == loaded.gameMode);
    const int32_t *fields = &loaded.volSfx;
    const int32_t *defaults = &kDefaults.volSfx;
    for (size_t field = size / 4 + (size % 4 != 0); field < 7; ++field) Check(fields[field] == defaults[field]);

    SaveSettings();
    Check(fuzz::FileSize(path) == 28);
    completeSettings = kDefaults;
    LoadSettings();
    Check(Same(completeSettings, loaded));
    return 0;
}
