#ifndef ZIMBREL_SOUNDGEN_VOICES_H
#define ZIMBREL_SOUNDGEN_VOICES_H

#include "tools/soundgen/Dsp.h"

// The music module's instruments, each one synthesized sample: pitched voices
// loop (or ring out) at a known fundamental, drums are one-shots meant to be
// played at their own rate.
struct Voice {
    dsp::Buffer data; // peak at full scale
    int loopStart = 0;
    int loopLength = 0; // 0: a one-shot
    double rootHz = 0;  // fundamental of the recording; 0 for drums
};

Voice bassVoice();  // two detuned saws under a plucked resonant low-pass, with a sub
Voice leadVoice();  // saw and square blend with a short bright attack
Voice padVoice();   // five detuned saws, soft and wide
Voice pluckVoice(); // string-like pluck that rings out
Voice bellVoice();  // glockenspiel-like bell

Voice kickVoice();
Voice snareVoice();
Voice clapVoice();
Voice closedHatVoice();
Voice openHatVoice();
Voice crashVoice();
Voice tomVoice();

#endif
