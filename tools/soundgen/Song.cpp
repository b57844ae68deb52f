#include "tools/soundgen/Song.h"

#include <cstdio>
#include <cstdlib>

#include "tools/soundgen/Tunes.h"
#include "tools/soundgen/Voices.h"
#include "tools/soundgen/Wav.h"

using namespace music;

namespace {

// Pitched voices play at their own pitch on their note; drums sound as
// recorded on middle C, where the tunes strike them.
constexpr double kMiddleC = 261.6256;

struct InstrumentSpec {
    int number;
    const char *name;
    Voice (*make)();
    double level; // sample peak, the mix balance
    xm::Envelope envelope;
    uint16_t fadeout;
    uint8_t vibratoSweep, vibratoDepth, vibratoRate;
};

// Sustained voices hold at their envelope's sustain point until released; the
// ringing ones keep an envelope only so a release fades instead of cutting.
const InstrumentSpec kInstruments[] = {
    {kBass, "bass", bassVoice, 0.95, {{{0, 64}, {6, 54}, {40, 42}}, 2}, 0x1000, 0, 0, 0},
    {kLead, "lead", leadVoice, 1.00, {{{0, 0}, {1, 64}, {12, 60}}, 2}, 0x0C00, 40, 3, 11},
    {kPad, "pad", padVoice, 1.00, {{{0, 0}, {24, 64}, {64, 54}}, 2}, 0x0300, 0, 0, 0},
    {kPluck, "pluck", pluckVoice, 1.00, {{{0, 64}, {1, 64}}, 1}, 0x1000, 0, 0, 0},
    {kBell, "bell", bellVoice, 0.90, {{{0, 64}, {1, 64}}, 1}, 0x0600, 0, 0, 0},
    {kKick, "kick", kickVoice, 0.95, {}, 0, 0, 0, 0},
    {kSnare, "snare", snareVoice, 1.00, {}, 0, 0, 0, 0},
    {kClap, "clap", clapVoice, 1.00, {}, 0, 0, 0, 0},
    {kHat, "closed hat", closedHatVoice, 1.00, {}, 0, 0, 0, 0},
    {kOpenHat, "open hat", openHatVoice, 0.75, {}, 0, 0, 0, 0},
    {kCrash, "crash", crashVoice, 0.75, {}, 0, 0, 0, 0},
    {kTom, "tom", tomVoice, 0.90, {}, 0, 0, 0, 0},
};

xm::Instrument makeInstrument(const InstrumentSpec &spec) {
    Voice voice = spec.make();
    dsp::scale(voice.data, spec.level);
    xm::Instrument ins;
    ins.name = spec.name;
    ins.data = toPcm16(voice.data);
    ins.loopStart = static_cast<uint32_t>(voice.loopStart);
    ins.loopLength = static_cast<uint32_t>(voice.loopLength);
    ins.volumeEnvelope = spec.envelope;
    ins.fadeout = spec.fadeout;
    ins.vibratoSweep = spec.vibratoSweep;
    ins.vibratoDepth = spec.vibratoDepth;
    ins.vibratoRate = spec.vibratoRate;
    const double root = voice.rootHz > 0 ? voice.rootHz : kMiddleC;
    xm::tuneToRate(ins, dsp::kRate * kMiddleC / root);
    return ins;
}

// The pattern number of p, reusing an identical pattern already in the module.
uint8_t addPattern(xm::Module &module, const xm::Pattern &p) {
    for (std::size_t i = 0; i < module.patterns.size(); ++i)
        if (module.patterns[i] == p) return static_cast<uint8_t>(i);
    module.patterns.push_back(p);
    return static_cast<uint8_t>(module.patterns.size() - 1);
}

// Places a tune at its first order; it must end before `limit`.
void place(xm::Module &module, const Tune &tune, int first, int limit) {
    const std::vector<xm::Pattern> patterns = tune.score.patterns(tune.rowsPerPattern, first + tune.loopPattern);
    if (static_cast<int>(module.orders.size()) != first || first + static_cast<int>(patterns.size()) > limit) {
        std::fprintf(stderr, "soundgen: a tune does not fit at order %d\n", first);
        std::exit(1);
    }
    for (const xm::Pattern &p : patterns) module.orders.push_back(addPattern(module, p));
}

// Orders a tune leaves unused before the next one hold silence; no jump reaches them.
void padWithSilence(xm::Module &module, int upTo, uint8_t silence) {
    while (static_cast<int>(module.orders.size()) < upTo) module.orders.push_back(silence);
}

} // namespace

xm::Module zimbrelModule() {
    xm::Module module;
    module.name = "Zimbrel";
    module.channels = kChannelCount;
    module.speed = 6;
    module.tempo = 125;
    for (const InstrumentSpec &spec : kInstruments) {
        if (spec.number != static_cast<int>(module.instruments.size()) + 1) {
            std::fprintf(stderr, "soundgen: instrument table out of order\n");
            std::exit(1);
        }
        module.instruments.push_back(makeInstrument(spec));
    }

    xm::Pattern silence;
    silence.rows = 16;
    silence.cells.resize(static_cast<std::size_t>(silence.rows * kChannelCount));
    const uint8_t silent = addPattern(module, silence);
    module.orders.push_back(silent);
    place(module, matchOneTune(), kOrderMatchOne, kOrderMatchTwo);
    padWithSilence(module, kOrderMatchTwo, silent);
    place(module, matchTwoTune(), kOrderMatchTwo, kOrderTitle);
    padWithSilence(module, kOrderTitle, silent);
    place(module, titleTune(), kOrderTitle, kOrderContinue);
    padWithSilence(module, kOrderContinue, silent);
    place(module, continueTune(), kOrderContinue, 256);
    module.restart = kOrderContinue;
    return module;
}
