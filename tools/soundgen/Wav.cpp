/*
 * Takes floating-point sound to a 16-bit WAV file: master() finishes an effect in place, toPcm16()
 * converts it, and writeWav() puts the header in front.
 */
#include "tools/soundgen/Wav.h"

#include <cmath>

#include "tools/soundgen/Bytes.h"

std::vector<int16_t> toPcm16(const dsp::Buffer &buffer) {
    std::vector<int16_t> pcm(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const long v = std::lround(buffer[i] * 32767.0);
        // Clamp before the cast, which would otherwise wrap a loud sample to the opposite sign.
        pcm[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    return pcm;
}

void master(dsp::Buffer &buffer) {
    dsp::highpassInPlace(buffer, 25.0);
    const double top = dsp::peak(buffer);
    // A silent buffer stays as it is; scaling it would divide by zero.
    if (top <= 0) return;
    // Drop the tail once it has sunk 66 dB under the peak.
    const double floor = top * dsp::dbToGain(-66.0);
    std::size_t end = buffer.size();
    while (end > 0 && std::fabs(buffer[end - 1]) < floor) --end;
    buffer.resize(end);
    // Fade after trimming, which creates a new end, and before scaling, since fades can lower the
    // peak.
    dsp::fadeEnds(buffer, dsp::samplesOf(0.0015), dsp::samplesOf(0.010));
    dsp::scale(buffer, dsp::dbToGain(kEffectPeakDb) / dsp::peak(buffer));
}

bool writeWav(const std::string &path, const std::vector<int16_t> &pcm, int channels) {
    ByteWriter out;
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out.text("RIFF", 4);
    // 36 = 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's header.
    out.u32(36 + dataBytes);
    out.text("WAVEfmt ", 8);
    out.u32(16);
    out.u16(1); // PCM
    out.u16(static_cast<uint32_t>(channels));
    out.u32(dsp::kRate);
    out.u32(static_cast<uint32_t>(dsp::kRate * 2 * channels));
    out.u16(static_cast<uint32_t>(2 * channels));
    out.u16(16);
    out.text("data", 4);
    out.u32(dataBytes);
    for (int16_t s : pcm) out.u16(static_cast<uint16_t>(s));
    return writeFile(path, out.bytes());
}
