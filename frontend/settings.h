#ifndef ZIMBREL_FRONTEND_SETTINGS_H
#define ZIMBREL_FRONTEND_SETTINGS_H

#include <cstdint>

// The player's choices, stored as they are in "prefs.raw": seven little-endian
// signed 32-bit integers, 28 bytes.
struct sGameSettings {
    int32_t volSfx;     // sound effects 0 to 14
    int32_t volZik;     // music 0 to 14
    int32_t moxelWater; // smallest matching group in water mode, 2 to 5
    int32_t moxelMoxel; // smallest matching group in blob mode, 2 to 5
    int32_t skin;       // scenery 0 to 5, 6 = a random one per match
    int32_t gameMode;   // front-end game mode 0 blob, 1 animals-and-food, 2 water
    int32_t difficulty; // 0 to 2, the design's three; 3 the planning computer
};

// The smallest groups that vanish unless the player chooses otherwise.
constexpr int32_t kDefaultGroupBlob = 4;
constexpr int32_t kDefaultGroupWater = 2;

extern sGameSettings completeSettings;
// The front end's current game mode (same numbering as gameMode); 0 until a file is read.
extern int32_t gGameMode;

// Reads "prefs.raw" from the program's folder and repairs what it holds; a missing
// file leaves the defaults.
void LoadSettings();
// Writes "prefs.raw" (28 bytes); a file that cannot be written is skipped silently.
void SaveSettings();

#endif
