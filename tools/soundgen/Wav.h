#ifndef ZIMBREL_SOUNDGEN_WAV_H
#define ZIMBREL_SOUNDGEN_WAV_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/Dsp.h"

// Every sound effect ends at this peak, so that none drowns the others.
constexpr double kEffectPeakDb = -1.0;

// Rounds to 16-bit PCM, clamping anything beyond full scale.
std::vector<int16_t> toPcm16(const dsp::Buffer &buffer);

// Readies an effect for the game: no DC, no silent tail, peak at kEffectPeakDb,
// and soft ends so it never clicks when it starts or stops.
void master(dsp::Buffer &buffer);

// 16-bit PCM at 44100 Hz, frames interleaved when there are several channels.
// False when the file cannot be written.
bool writeWav(const std::string &path, const std::vector<int16_t> &pcm, int channels = 1);

#endif
