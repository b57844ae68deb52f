/*
 * Synthesizes the instrument samples in two ways. Bass, lead and pad list their partials with
 * harmonics() and render them through additiveLoop(), which returns an attack followed by a
 * one-second loop. The other voices fill a buffer sample by sample and finish in oneShot(), which
 * softens the ends and marks the sample as not looping. Both paths bring the peak to 1, leaving
 * the mix balance to makeInstrument(). Random generators start from constant seeds, so the noise
 * and phases do not vary between runs.
 */
#include "tools/soundgen/Voices.h"

#include <cmath>
#include <functional>
#include <vector>

#include "tools/soundgen/Random.h"

using dsp::Buffer;
using dsp::kPi;
using dsp::kRate;

namespace {

// One sine partial. The frequency is a whole number of hertz so that it completes whole cycles in
// the one-second loop; the phase is drawn from 0 to kRate - 1.
struct Harmonic {
    int hz;
    double amplitude;
    int phase;
};

// Every harmonic of each (integer-Hz) fundamental below maxHz, shaped by
// amplitudeOf(harmonic number), with random phases so the sum has no spikes.
std::vector<Harmonic> harmonics(const std::vector<int> &fundamentals, int maxHz,
                                const std::function<double(int)> &amplitudeOf, Random &random) {
    std::vector<Harmonic> out;
    // Dividing by the number of fundamentals keeps the level from growing with each detuned copy.
    // For 110 Hz below 9000 Hz, k runs to 81 (8910 Hz).
    for (int f : fundamentals)
        for (int k = 1; k * f < maxHz; ++k)
            out.push_back({k * f, amplitudeOf(k) / fundamentals.size(), static_cast<int>(random.next() % kRate)});
    return out;
}

// Resonant two-pole low-pass response at hz for a cutoff.
double lowpassGain(double hz, double cutoff, double q) {
    // Far below the cutoff the gain is near 1, at the cutoff (r = 1) it equals q, and far above it
    // falls with the square of the frequency.
    const double r = hz / cutoff;
    return 1.0 / std::sqrt((1 - r * r) * (1 - r * r) + (r / q) * (r / q));
}

// A cutoff that glides from start to settle and lands exactly on it at time end,
// so the looped part after end has a fixed timbre.
std::function<double(double)> glide(double start, double settle, double tau, double end) {
    // Subtracting the tail and dividing by 1 - tail stretches the exponential to run from exactly
    // 1 at time 0 to exactly 0 at end. With end = 0 that divisor would be zero, but the early
    // return catches every t from 0 on.
    return [=](double t) {
        if (t >= end) return settle;
        const double tail = std::exp(-end / tau);
        return settle + (start - settle) * (std::exp(-t / tau) - tail) / (1 - tail);
    };
}

// The sustained voices: `attack` seconds through the gliding filter, then one
// second at the settled timbre, which repeats exactly and is the loop.
Voice additiveLoop(const std::vector<Harmonic> &parts, double attack, const std::function<double(double)> &cutoff,
                   double q, double rootHz) {
    const int attackSamples = dsp::samplesOf(attack);
    const int total = attackSamples + kRate;
    Buffer out(static_cast<std::size_t>(total), 0.0);
    // The filter gains are worked out once per block of 64 samples and held, which spares a square
    // root per partial and sample.
    constexpr int kBlock = 64;
    std::vector<double> gains(parts.size());
    for (int start = 0; start < total; start += kBlock) {
        // The time stops at the end of the attack, so blocks starting inside the loop use the
        // settled cutoff. Callers therefore pass the same length as attack and as the glide's end.
        const double fc = cutoff(std::min(start, attackSamples) / static_cast<double>(kRate));
        for (std::size_t p = 0; p < parts.size(); ++p) gains[p] = parts[p].amplitude * lowpassGain(parts[p].hz, fc, q);
        const int stop = std::min(total, start + kBlock);
        for (std::size_t p = 0; p < parts.size(); ++p)
            for (int n = start; n < stop; ++n) out[n] += gains[p] * dsp::sineAt(parts[p].hz, n, parts[p].phase);
    }
    // One factor for attack and loop together, so their relative loudness stays. The ends are not
    // faded, as a fade would break the join of the loop.
    dsp::scale(out, 1.0 / dsp::peak(out));
    return Voice{out, attackSamples, kRate, rootHz};
}

double saw(int k) { return 1.0 / k; }

Voice oneShot(Buffer data, double rootHz) {
    // Fade before scaling, because the fade may lower the peak that the scaling brings to 1.
    dsp::fadeEnds(data, 8, dsp::samplesOf(0.01));
    dsp::scale(data, 1.0 / dsp::peak(data));
    return Voice{data, 0, 0, rootHz};
}

// The six detuned square oscillators of a metal cymbal, as in analogue drum machines.
double metal(double t, double pitch) {
    // Frequencies in hertz before pitch is applied: at pitch 1.7 the lowest is about 349 Hz. They
    // share no simple fundamental, hence the metallic sound.
    static const double ratios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double sum = 0;
    for (double r : ratios) sum += std::sin(2 * kPi * r * pitch * t) >= 0 ? 1.0 : -1.0;
    return sum / 6.0;
}

Buffer hat(double seconds, double tau, uint64_t seed) {
    Random random(seed);
    dsp::Biquad high, band;
    high.highpass(6500, 0.7);
    band.bandpass(10000, 0.8);
    Buffer out = dsp::silence(seconds);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = dsp::timeOf(n);
        // The filters carry state from sample to sample, so each must run once per sample, in
        // order.
        const double raw = 0.55 * metal(t, 1.7) + 0.45 * random.bipolar();
        out[n] = high.process(band.process(raw) + 0.3 * raw) * dsp::decay(t, tau) * dsp::rise(t, 0.0005);
    }
    return out;
}

// A pitched drum: its falling body with a burst of low-passed noise on the
// attack, driven gently into saturation for punch.
Buffer drum(Buffer body, double bodyGain, double noiseCutoff, double noiseTau, double noiseGain, uint64_t seed) {
    Random random(seed);
    dsp::Biquad low;
    low.lowpass(noiseCutoff, 0.7);
    for (std::size_t n = 0; n < body.size(); ++n) {
        const double t = dsp::timeOf(n);
        // The noise has its own decay on top of the body's, and the sum goes through softClip, so
        // raising either gain adds saturation as well as level.
        body[n] =
            dsp::softClip(bodyGain * body[n] + noiseGain * low.process(random.bipolar()) * dsp::decay(t, noiseTau));
    }
    return body;
}

} // namespace

Voice bassVoice() {
    Random random(0xBA55);
    std::vector<Harmonic> parts = harmonics({110, 111}, 9000, saw, random);
    // Joins the 110 Hz partial already in the list, with a fixed phase, and passes through the
    // same filter.
    parts.push_back({110, 0.6, 0}); // sub
    return additiveLoop(parts, 0.35, glide(3200, 650, 0.07, 0.35), 1.6, 110);
}

Voice leadVoice() {
    Random random(0x1EAD);
    // Odd harmonics get 1.6 / k and even ones 1 / k, a saw plus 0.6 of a square: 1.6, 0.5, 0.53
    // for the first three.
    const auto sawSquare = [](int k) { return (k % 2 ? 1.6 : 1.0) / k; };
    return additiveLoop(harmonics({523, 524}, 7000, sawSquare, random), 0.2, glide(7000, 3600, 0.05, 0.2), 0.9, 523);
}

Voice padVoice() {
    Random random(0x9AD);
    // No attack part: the loop starts at sample 0 under a constant cutoff, and the slow swell
    // comes from the instrument's volume envelope.
    return additiveLoop(harmonics({217, 219, 220, 221, 223}, 6000, saw, random), 0.0, glide(2400, 2400, 1, 0), 0.7,
                        220);
}

Voice pluckVoice() {
    Random random(0x91C);
    Buffer out = dsp::silence(0.9);
    for (int k = 1; k * 440 < 12000; ++k) {
        const double amp = (k % 2 ? 1.0 : 0.7) / k;
        // Higher harmonics die sooner, as on a string: 0.33 s for the first, 0.1 s for the tenth.
        const double tau = 0.45 / (1.0 + 0.35 * k);
        const double phase = random.unit() * 2 * kPi;
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = dsp::timeOf(n);
            out[n] += amp * dsp::decay(t, tau) * std::sin(2 * kPi * 440 * k * t + phase);
        }
    }
    return oneShot(out, 440);
}

Voice bellVoice() {
    struct Mode {
        double ratio, amp, tau;
    };
    // Partials that are not whole multiples, such as 2.76 * 880 = 2429 Hz, give the bell tone; the
    // strongest, at ratio 1, sets the root.
    static const Mode modes[] = {
        {1.0, 1.0, 0.9}, {2.0, 0.25, 0.5}, {2.76, 0.45, 0.35}, {5.40, 0.22, 0.15}, {8.93, 0.10, 0.07}};
    Buffer out = dsp::silence(1.6);
    for (const Mode &m : modes)
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = dsp::timeOf(n);
            out[n] += m.amp * dsp::decay(t, m.tau) * std::sin(2 * kPi * 880 * m.ratio * t);
        }
    return oneShot(out, 880);
}

// A root of 0 makes makeInstrument() tune the sample to middle C, where it plays as recorded.
Voice kickVoice() { return oneShot(drum(dsp::drop(167, 47, 0.032, 0.17, 0.45), 1.8, 5000, 0.0025, 0.5, 0x4B1C), 0); }

Voice snareVoice() {
    Random random(0x5AE);
    dsp::Biquad high, low;
    high.highpass(1300, 0.7);
    low.lowpass(9000, 0.7);
    Buffer out = dsp::silence(0.32);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = dsp::timeOf(n);
        const double tone = 0.55 * std::sin(2 * kPi * 186 * t) * dsp::decay(t, 0.05) +
                            0.3 * std::sin(2 * kPi * 331 * t) * dsp::decay(t, 0.03);
        // The noise decays more slowly than both tones, so the rattle outlasts the body.
        const double noise = low.process(high.process(random.bipolar())) * dsp::decay(t, 0.085);
        out[n] = dsp::softClip(1.3 * (tone + 0.9 * noise));
    }
    return oneShot(out, 0);
}

Voice clapVoice() {
    Random random(0xC1A9);
    dsp::Biquad band;
    band.bandpass(1250, 1.3);
    Buffer out = dsp::silence(0.34);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = dsp::timeOf(n);
        double env = 0;
        // Three short bursts, then a longer tail from 30 ms. Taking the maximum instead of the sum
        // keeps overlapping bursts from adding up.
        for (double burst : {0.0, 0.010, 0.021}) env = std::max(env, 0.8 * dsp::decay(t - burst, 0.0045));
        env = std::max(env, dsp::decay(t - 0.030, 0.085));
        out[n] = band.process(random.bipolar()) * env;
    }
    return oneShot(out, 0);
}

Voice closedHatVoice() { return oneShot(hat(0.12, 0.017, 0x4A7), 0); }

Voice openHatVoice() { return oneShot(hat(0.65, 0.2, 0x0BE4), 0); }

Voice crashVoice() {
    Random random(0xC4A5);
    dsp::Biquad high, body;
    high.highpass(3800, 0.6);
    body.bandpass(7000, 0.5);
    Buffer out = dsp::silence(2.0);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = dsp::timeOf(n);
        const double raw = 0.4 * metal(t, 1.1) + 0.3 * metal(t, 1.53) + 0.6 * random.bipolar();
        out[n] = high.process(body.process(raw) + 0.4 * raw) * dsp::decay(t, 0.55) * dsp::rise(t, 0.002);
    }
    return oneShot(out, 0);
}

// Unlike the other drums it has a root, 110 Hz, so notes set its pitch.
Voice tomVoice() { return oneShot(drum(dsp::drop(165, 110, 0.045, 0.2, 0.55), 1.4, 1800, 0.02, 0.25, 0x7037), 110); }
