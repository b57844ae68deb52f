#include "tools/soundgen/Effects.h"

#include <cmath>

#include "tools/soundgen/Random.h"
#include "tools/soundgen/Wav.h"

using dsp::Buffer;
using dsp::kPi;
using dsp::kRate;
using dsp::silence;
using dsp::timeOf;

namespace {

// The index of the sample at that time.
std::size_t at(double seconds) { return static_cast<std::size_t>(dsp::samplesOf(seconds)); }

// A bright struck tone: a few partials, the higher ones dying first.
Buffer ping(double hz, double seconds, double tau) {
    struct Partial {
        double ratio, amp, tauScale;
    };
    static const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {3.0, 0.22, 0.4}, {5.04, 0.1, 0.2}};
    Buffer out = silence(seconds);
    for (const Partial &p : partials) {
        if (hz * p.ratio > 18000) continue;
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = timeOf(n);
            out[n] +=
                p.amp * dsp::decay(t, tau * p.tauScale) * dsp::rise(t, 0.001) * std::sin(2 * kPi * hz * p.ratio * t);
        }
    }
    dsp::fadeEnds(out, 0, dsp::samplesOf(0.02)); // a ping cut short must not click
    return out;
}

// Tiny high pings scattered over a span: glitter.
Buffer sparkle(double seconds, int count, double lowHz, double highHz, uint64_t seed) {
    Random random(seed);
    Buffer out = silence(seconds);
    for (int i = 0; i < count; ++i) {
        const double when = random.unit() * seconds * 0.8;
        const double hz = lowHz + random.unit() * (highHz - lowHz);
        dsp::mixInto(out, ping(hz, 0.12, 0.03), at(when), 0.3 + 0.4 * random.unit());
    }
    out.resize(at(seconds));
    return out;
}

// White noise through a band-pass whose centre follows centreAt(t), shaped by levelAt(t).
template <class Centre, class Level>
Buffer filteredNoise(double seconds, double q, Centre centreAt, Level levelAt, uint64_t seed) {
    Random random(seed);
    dsp::Biquad band;
    Buffer out = silence(seconds);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        if (n % 32 == 0) band.bandpass(centreAt(t), q);
        out[n] = band.process(random.bipolar()) * levelAt(t);
    }
    return out;
}

} // namespace

Buffer comboEffect(int step) {
    // A major arpeggio that starts a whole tone higher, is one note longer and
    // a little quicker at every step; the top note rings.
    static const int arpeggio[] = {0, 4, 7, 12, 16, 19};
    const int root = 72 + 2 * step;
    const int notes = 2 + step;
    const double gap = 0.065 - 0.006 * step;
    Buffer out = silence(0.3 + notes * gap + 0.1 * step);
    for (int i = 0; i < notes; ++i) {
        const bool top = i == notes - 1;
        const double hz = dsp::midiToHz(root + arpeggio[i]);
        dsp::mixInto(out, ping(hz, top ? 0.6 + 0.15 * step : 0.25, top ? 0.22 + 0.05 * step : 0.08), at(i * gap),
                     top ? 1.0 : 0.7);
        // Fifth above the top note from the third step on: a brighter close.
        if (top && step >= 2)
            dsp::mixInto(out, ping(hz * 1.5, 0.5 + 0.15 * step, 0.2 + 0.05 * step), at(i * gap), 0.45);
    }
    if (step >= 3)
        dsp::mixInto(out, sparkle(0.5 + 0.2 * step, 6 * step, 3000, 7000, 0x57A0 + step), at(notes * gap * 0.5), 0.5);
    if (step == 4) {
        const double span = notes * gap + 0.2;
        dsp::mixInto(out,
                     filteredNoise(
                         span, 2.0, [&](double t) { return 800 + 5000 * t / span; },
                         [&](double t) { return 0.35 * std::sin(kPi * std::min(1.0, t / span)); }, 0xC04B),
                     0, 1.0);
    }
    master(out);
    return out;
}

Buffer garbageEffect() {
    // Three heavy lumps landing one after the other, each a little lower, over a dull rumble.
    Buffer out = silence(0.75);
    Random random(0xB1AC);
    const double times[] = {0.0, 0.09, 0.2};
    for (int i = 0; i < 3; ++i) {
        dsp::mixInto(out, dsp::drop(150 - 20 * i, 48 - 4 * i, 0.03, 0.1, 0.35), at(times[i]), 1.0 - 0.12 * i);
        dsp::Biquad low;
        low.lowpass(1200, 0.8);
        Buffer knock = silence(0.04);
        for (std::size_t n = 0; n < knock.size(); ++n)
            knock[n] = low.process(random.bipolar()) * dsp::decay(timeOf(n), 0.008);
        dsp::mixInto(out, knock, at(times[i]), 0.6);
    }
    dsp::mixInto(out,
                 filteredNoise(
                     0.6, 1.0, [](double) { return 110.0; },
                     [](double t) { return 0.5 * dsp::rise(t, 0.02) * dsp::decay(t, 0.18); }, 0x2B1),
                 0, 1.0);
    for (double &x : out) x = dsp::softClip(1.3 * x);
    master(out);
    return out;
}

Buffer rotateEffect() {
    // A short upward chirp with a breath of air: quick and light, it plays on every turn.
    Buffer out = silence(0.1);
    double phase = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        phase += 2 * kPi * (520 + 900 * t / 0.1) / kRate;
        out[n] = std::sin(phase) * dsp::rise(t, 0.004) * dsp::decay(t, 0.03);
    }
    dsp::mixInto(out,
                 filteredNoise(
                     0.08, 1.5, [](double t) { return 2000 + 30000 * t; },
                     [](double t) { return 0.25 * dsp::rise(t, 0.01) * dsp::decay(t, 0.02); }, 0x207),
                 0, 1.0);
    master(out);
    return out;
}

Buffer thunderEffect() {
    // The crack of the strike, crackling on, then a long rolling rumble.
    Random random(0x7B0D);
    Buffer out = silence(2.9);
    dsp::Biquad crackFilter;
    crackFilter.highpass(700, 0.7);
    for (std::size_t n = 0; n < at(0.7); ++n) {
        const double t = timeOf(n);
        const double crackle = random.unit() < 0.004 * dsp::decay(t, 0.2) ? random.bipolar() * 6 : 0;
        out[n] += crackFilter.process(random.bipolar() * dsp::decay(t, 0.05) * dsp::rise(t, 0.0008) + crackle);
    }
    // Rumble: brown noise, low-passed, swelling in slow random waves.
    dsp::Biquad low1, low2;
    low1.lowpass(600, 0.7);
    low2.lowpass(380, 0.7);
    double brown = 0, wave = 0, target = 1;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        brown = 0.99 * brown + 0.1 * random.bipolar();
        if (n % at(0.12) == 0) target = 0.3 + 0.7 * random.unit();
        wave += (target - wave) * 0.0005;
        const double body = low2.process(low1.process(brown));
        out[n] += 2.2 * body * wave * dsp::rise(t - 0.02, 0.1) * dsp::decay(t, 0.65);
    }
    for (double &x : out) x = dsp::softClip(x);
    master(out);
    return out;
}

Buffer scissorsEffect() {
    // Two snips: a metal scrape closing on a click, blades ringing.
    Buffer out = silence(0.5);
    Random random(0x5C15);
    for (double start : {0.0, 0.2}) {
        Buffer snip = silence(0.2);
        dsp::Biquad edge1, edge2, click;
        edge1.bandpass(3300, 6);
        edge2.bandpass(5200, 6);
        click.highpass(3000, 0.7);
        for (std::size_t n = 0; n < snip.size(); ++n) {
            const double t = timeOf(n);
            const double scrape =
                random.bipolar() * dsp::rise(t, 0.012) * (t < 0.045 ? 1.0 : dsp::decay(t - 0.045, 0.004));
            const double shut = t >= 0.045 ? click.process(random.bipolar()) * dsp::decay(t - 0.045, 0.003) : 0.0;
            const double ring = t >= 0.045 ? std::sin(2 * kPi * 4400 * t) * dsp::decay(t - 0.045, 0.022) * 0.25 : 0.0;
            snip[n] = 2.5 * (edge1.process(scrape) + edge2.process(scrape)) + 0.8 * shut + ring;
        }
        dsp::mixInto(out, snip, at(start), 1.0);
    }
    master(out);
    return out;
}

Buffer scrollEffect() {
    // A whoosh rising and falling, as the buttons slide past.
    const double span = 0.38;
    Buffer out = filteredNoise(
        span, 1.8, [&](double t) { return 500 * std::pow(6.0, std::sin(kPi * t / span)); },
        [&](double t) { return std::pow(std::sin(kPi * t / span), 2); }, 0x5C20);
    master(out);
    return out;
}

Buffer clickEffect() {
    // A crisp tick: a short tone on a tiny noise transient.
    Random random(0xC11C);
    dsp::Biquad high;
    high.highpass(2000, 0.7);
    Buffer out = silence(0.06);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        out[n] = std::sin(2 * kPi * 2300 * t) * dsp::decay(t, 0.007) +
                 0.6 * high.process(random.bipolar()) * dsp::decay(t, 0.0015);
    }
    master(out);
    return out;
}

Buffer glassEffect() {
    // A pane gliding open: airy friction, a glassy shimmer above it, and a soft
    // stop at the end of its travel.
    const double span = 1.1;
    Buffer out = filteredNoise(
        span, 2.5, [&](double t) { return 1500 + 3500 * t / span; },
        [&](double t) { return 0.6 * std::sin(kPi * std::min(1.0, t / 0.95)); }, 0x61A5);
    static const double glassHz[] = {2093, 3322, 4699, 6272};
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        const double swell = std::pow(std::sin(kPi * std::min(1.0, t / 0.95)), 2);
        double shimmer = 0;
        for (int i = 0; i < 4; ++i)
            shimmer += std::sin(2 * kPi * glassHz[i] * t + 0.8 * std::sin(2 * kPi * (5 + i) * t)) / (i + 1.5);
        out[n] += 0.25 * shimmer * swell;
    }
    dsp::mixInto(out, dsp::drop(110, 70, 0.03, 0.05, 0.2), at(0.93), 0.7);
    master(out);
    return out;
}

Buffer starEffect() {
    // Twinkle: a quick rising arpeggio, glitter, and a top note that shimmers away.
    Buffer out = silence(1.0);
    const int notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i)
        dsp::mixInto(out, ping(dsp::midiToHz(notes[i]), 0.5, i == 3 ? 0.3 : 0.1), at(0.045 * i), 0.8);
    Buffer shimmerTop = ping(dsp::midiToHz(98), 0.8, 0.35);
    for (std::size_t n = 0; n < shimmerTop.size(); ++n)
        shimmerTop[n] *= 0.75 + 0.25 * std::sin(2 * kPi * 14 * timeOf(n));
    dsp::mixInto(out, shimmerTop, at(0.18), 0.35);
    dsp::mixInto(out, sparkle(0.8, 14, 4000, 9000, 0xE701), at(0.05), 0.5);
    master(out);
    return out;
}

std::vector<Effect> allEffects() {
    std::vector<Effect> out;
    for (int step = 0; step < 5; ++step) out.push_back({"combo" + std::to_string(step), comboEffect(step)});
    out.push_back({"blacks", garbageEffect()});
    out.push_back({"rotate", rotateEffect()});
    out.push_back({"thunder", thunderEffect()});
    out.push_back({"scissors", scissorsEffect()});
    out.push_back({"scrollmenu", scrollEffect()});
    out.push_back({"rollover", clickEffect()});
    out.push_back({"openglass", glassEffect()});
    out.push_back({"etoile", starEffect()});
    return out;
}
