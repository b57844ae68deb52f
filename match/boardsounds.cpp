#include "match/boardsounds.h"

#include "frontend/settings.h"
#include "kit/KSound.h"
#include "match/rules/CPlayer.h"
#include "match/rules/sounds.h"

namespace {

KSound *SampleOf(ENUM_BOARD_SOUND sound) {
    switch (sound) {
    case SOUND_BLACK: return snd_black;
    case SOUND_ROTATE: return snd_rotate;
    case SOUND_SCISSORS: return snd_cissors;
    case SOUND_THUNDER: return snd_thunder;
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
