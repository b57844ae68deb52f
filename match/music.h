#ifndef ZIMBREL_MATCH_MUSIC_H
#define ZIMBREL_MATCH_MUSIC_H

#include <cstdint>

#include "kit/KSound.h"

// The game's music: one module whose order positions serve as separate tunes.
// The program creates it once the window is open and deletes it at the end;
// until then it is null and nothing here plays.
extern KSound *snd_theMusic;

// Order positions of the module, each the start of a tune (row 0).
enum ENUM_TUNE : int32_t {
    TUNE_FIRST_MATCH = 1,
    TUNE_SECOND_MATCH = 28,
    TUNE_TITLE = 70,
    TUNE_CONTINUE = 74,
};

// Starts the music over at a tune, cutting the notes still sounding; also
// starts it when it was stopped.
inline void RestartMusicAt(ENUM_TUNE tune) {
    if (!snd_theMusic) return;
    snd_theMusic->stopModule();
    snd_theMusic->playModule(true);
    snd_theMusic->setModulePosition(tune);
}

// The music volume on the library's scale, 0 to 100 (seven times the setting).
inline void SetMusicVolume(int32_t volume) {
    if (!snd_theMusic) return;
    snd_theMusic->setVolume(volume);
    snd_theMusic->setGlobalVolumes(volume, -1);
}

#endif
