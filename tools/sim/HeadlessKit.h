#ifndef ZIMBREL_TOOLS_SIM_HEADLESSKIT_H
#define ZIMBREL_TOOLS_SIM_HEADLESSKIT_H

// The kit's sound and keys for programs that run boards without a window or an audio
// device: the match simulator, its tests and benchmarks. Samples make no sound but
// keep what was asked of them; keys are down only when the program says so.

#include <cstdint>
#include <string>

#include "kit/KInput.h"

class KSound;

namespace headless {

struct sSample {
    std::string name;      // file name of the loaded sample, e.g. "scissors.wav"
    int32_t plays = 0;     // playSample calls
    int32_t volume = -1;   // last volume set, -1 before any
    bool playing = false;  // started and not yet ended by EndSamples
};

// What a sound object was asked; null for one that never loaded a sample.
sSample *Sample(const KSound *sound);
// A started sample plays until this is called, as if every sample had reached its end.
void EndSamples();
// Forgets the plays and volumes of every sample (the samples stay loaded).
void ClearSamples();

void SetKey(EKeyboardLayout key, bool down);
void ReleaseKeys();

} // namespace headless

#endif
