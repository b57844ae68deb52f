#ifndef ZIMBREL_TOOLS_SIM_HEADLESSKIT_H
#define ZIMBREL_TOOLS_SIM_HEADLESSKIT_H

// The kit's sound and keys for programs that run boards without a window or an audio
// device: the match simulator, the rules' tests and benchmarks. Samples make no sound
// but keep what was asked of them; keys are down only when the program says so.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/KInput.h"

class KSound;

namespace headless {

struct sSample {
    std::string name;     // file name of the loaded sample, e.g. "scissors.wav"
    int32_t plays = 0;    // playSample calls
    int32_t volume = -1;  // last volume set, -1 before any
    bool playing = false; // started and not yet ended by EndSamples
};

// One call on a sample, for tests that check the order of calls.
struct sSoundCall {
    std::string sample; // file name, e.g. "rotate.wav"
    std::string what;   // "load", "play", "volume" or "delete"
    int32_t value;      // the volume, for "volume"
    bool operator==(const sSoundCall &o) const { return sample == o.sample && what == o.what && value == o.value; }
};
// While a log is given, every call on a sample is appended to it; null stops the log.
void LogSoundCalls(std::vector<sSoundCall> *log);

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
