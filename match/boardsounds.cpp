/*
 * Holds one set of samples for both boards and plays the rules' queued requests on them. The queue
 * is emptied after every pass, so a request skipped for want of a sample is dropped, not kept for
 * later. A null pointer marks a sample that is not loaded, which lets loading, playing and freeing
 * come in any order.
 */
#include "match/boardsounds.h"

#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "kit/KSound.h"
#include "match/rules/sounds.h"

KSound *snd_combo[5] = {};
KSound *snd_black = nullptr;
KSound *snd_rotate = nullptr;
KSound *snd_cissors = nullptr;
KSound *snd_thunder = nullptr;

namespace {

void LoadShared(KSound *&sound, const char *name) {
    if (sound) return;
    sound = new KSound;
    sound->loadSample(KMiscTools::makeFilePath(name), 200, false);
}

// Nulling the pointer makes PlayBoardSounds skip the sample and lets LoadShared create it anew.
void DeleteShared(KSound *&sound) {
    delete sound;
    sound = nullptr;
}

KSound *SampleOf(ENUM_BOARD_SOUND sound) {
    switch (sound) {
    case SOUND_BLACK: return snd_black;
    case SOUND_ROTATE: return snd_rotate;
    case SOUND_SCISSORS: return snd_cissors;
    case SOUND_THUNDER: return snd_thunder;
    // Combo sounds index the array by their distance from SOUND_COMBO_1, so their five values must
    // stay consecutive: the third gives 2.
    default: return snd_combo[sound - SOUND_COMBO_1];
    }
}

} // namespace

void PlayBoardSounds() {
    for (const sBoardSound &heard : BoardSounds()) {
        KSound *sample = SampleOf(heard.sound);
        if (!sample || (heard.unlessPlaying && sample->isPlaying())) continue;
        sample->playSample();
        sample->setVolume(heard.factor * completeSettings.volSfx);
    }
    ClearBoardSounds();
}

void LoadBoardSounds() {
    LoadShared(snd_combo[0], "data\\audio\\combo0.wav");
    LoadShared(snd_combo[1], "data\\audio\\combo1.wav");
    LoadShared(snd_combo[2], "data\\audio\\combo2.wav");
    LoadShared(snd_combo[3], "data\\audio\\combo3.wav");
    LoadShared(snd_combo[4], "data\\audio\\combo4.wav");
    LoadShared(snd_black, "data\\audio\\blacks.wav");
    LoadShared(snd_rotate, "data\\audio\\rotate.wav");
    LoadShared(snd_thunder, "data\\audio\\thunder.wav");
    LoadShared(snd_cissors, "data\\audio\\scissors.wav");
}

void FreeBoardSounds() {
    DeleteShared(snd_black);
    DeleteShared(snd_rotate);
    for (KSound *&sound : snd_combo) DeleteShared(sound);
    DeleteShared(snd_thunder);
    DeleteShared(snd_cissors);
}
