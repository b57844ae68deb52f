/*
 * Building blocks for synthesised sound: pitch and level conversions, a second-order filter,
 * envelopes, and operations on buffers of samples at kRate. The buffer operations change their
 * buffer in place, while drop returns a new one. A Biquad carries its past samples from call to
 * call, so each signal needs its own.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace dsp {

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Amplitude, not power: 20 dB is a factor of 10.
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Dividing by a0 here spares process the division. The filter's history is kept, so it can be
// retuned in mid-signal.
void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

void Biquad::lowpass(double hz, double q) {
    // The cap holds w at or below 0.9 pi, short of half the sample rate, where the sine and so
    // alpha would reach zero.
    const double w = 2.0 * kPi * std::min(hz, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highpass(double hz, double q) {
    const double w = 2.0 * kPi * std::min(hz, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandpass(double hz, double q) {
    const double w = 2.0 * kPi * std::min(hz, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::process(double x) {
    const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    // The older value must move first, or _x1 would be overwritten before it is saved.
    _x2 = _x1;
    _x1 = x;
    _y2 = _y1;
    _y1 = y;
    return y;
}

double decay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }

double rise(double t, double attack) {
    // Tested first, so an attack of 0 never divides: it gives 0 up to t = 0 and 1 after.
    if (t <= 0) return 0.0;
    return t >= attack ? 1.0 : t / attack;
}

void mixInto(Buffer &dst, const Buffer &src, std::size_t offset, double gain) {
    // Grows the target when needed: 50 samples mixed at offset 80 into 100 make it 130 long.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void scale(Buffer &buffer, double gain) {
    for (double &x : buffer) x *= gain;
}

double peak(const Buffer &buffer) {
    double p = 0;
    for (double x : buffer) p = std::max(p, std::fabs(x));
    return p;
}

void fadeEnds(Buffer &buffer, int fadeInSamples, int fadeOutSamples) {
    const int n = static_cast<int>(buffer.size());
    // Half a cosine wave from 0 up to 1, so the first sample becomes 0. A length of 0 skips the
    // loop, and a buffer shorter than the fade is only partly faded.
    for (int i = 0; i < fadeInSamples && i < n; ++i) buffer[i] *= 0.5 - 0.5 * std::cos(kPi * i / fadeInSamples);
    for (int i = 0; i < fadeOutSamples && i < n; ++i)
        buffer[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / fadeOutSamples);
}

void highpassInPlace(Buffer &buffer, double hz) {
    Biquad filter;
    filter.highpass(hz, 0.707);
    for (double &x : buffer) x = filter.process(x);
}

double softClip(double x) { return std::tanh(x); }

Buffer drop(double fromHz, double toHz, double sweepTau, double decayTau, double seconds) {
    Buffer out = silence(seconds);
    double phase = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        out[n] = std::sin(phase) * decay(t, decayTau);
        // The pitch changes all the time, so phase is summed step by step to keep the wave
        // unbroken. From 200 to 50 Hz, it has reached about 105 Hz after one sweepTau.
        phase += 2 * kPi * (toHz + (fromHz - toHz) * decay(t, sweepTau)) / kRate;
    }
    return out;
}

namespace {
const std::vector<double> &sineTable() {
    static const std::vector<double> table = [] {
        // One full turn in kRate entries, so a tone of hz cycles per second steps hz entries per
        // sample and repeats exactly after one second.
        std::vector<double> t(kRate);
        for (int i = 0; i < kRate; ++i) t[i] = std::sin(2.0 * kPi * i / kRate);
        return t;
    }();
    return table;
}
} // namespace

double sineAt(int hz, long long sample, int phase) {
    const long long index = (static_cast<long long>(hz) * sample + phase) % kRate;
    // A remainder in C++ takes the sign of the dividend, so a negative sample or phase needs kRate
    // added.
    return sineTable()[static_cast<std::size_t>(index < 0 ? index + kRate : index)];
}

} // namespace dsp
