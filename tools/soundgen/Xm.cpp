/*
 * Serialises a Module into the bytes of an XM file, built in memory and returned. write appends
 * the header, the order table, the patterns and then the instruments to one ByteWriter, so the
 * order of calls is the file layout. Sizes go ahead of the data they describe, which is how a
 * reader finds the next block. tuneToRate stands apart: it fills in an instrument's pitch fields
 * and must run before write.
 */
#include "tools/soundgen/Xm.h"

#include <cmath>

#include "tools/soundgen/Bytes.h"

namespace xm {

namespace {

// C-4 plays a sample at this rate when relative note and finetune are zero.
constexpr double kBaseRate = 8363.0;

// Needs rows * channels cells. A set top bit marks a mask byte whose low five bits name the fields
// that follow: note 49 with instrument 1 becomes 0x83, 49, 1, and an empty cell is just 0x80. The
// plain form has no mask, so its note must stay below 0x80.
std::vector<uint8_t> packPattern(const Pattern &pattern, int channels) {
    ByteWriter out;
    for (int i = 0; i < pattern.rows * channels; ++i) {
        const Cell &c = pattern.cells[static_cast<std::size_t>(i)];
        const uint8_t present =
            (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) | (c.effect ? 8 : 0) | (c.param ? 16 : 0);
        if (present == 31) {
            // All five present: the plain form is one byte shorter.
            out.u8(c.note);
            out.u8(c.instrument);
            out.u8(c.volume);
            out.u8(c.effect);
            out.u8(c.param);
            continue;
        }
        out.u8(0x80 | present);
        if (c.note) out.u8(c.note);
        if (c.instrument) out.u8(c.instrument);
        if (c.volume) out.u8(c.volume);
        if (c.effect) out.u8(c.effect);
        if (c.param) out.u8(c.param);
    }
    return out.bytes();
}

bool isEmpty(const Pattern &pattern) {
    for (const Cell &c : pattern.cells)
        if (!(c == Cell{})) return false;
    return true;
}

void writeInstrument(ByteWriter &out, const Instrument &ins) {
    // Header size, counting this field: 33 bytes up to here and the note map, 96 for the map, 96
    // for two envelopes, 14 settings, 2 fadeout and 22 reserved.
    out.u32(263);
    out.text(ins.name, 22);
    out.u8(0);
    out.u16(1);
    out.u32(40);
    for (int i = 0; i < 96; ++i) out.u8(0); // every note plays sample 0
    const Envelope &env = ins.volumeEnvelope;
    for (int i = 0; i < 12; ++i) {
        // The table has twelve fixed slots, so unused ones are still written as zeros.
        const bool used = i < static_cast<int>(env.points.size());
        out.u16(used ? env.points[static_cast<std::size_t>(i)].first : 0);
        out.u16(used ? env.points[static_cast<std::size_t>(i)].second : 0);
    }
    for (int i = 0; i < 12; ++i) out.u32(0); // no panning envelope
    out.u8(static_cast<uint32_t>(env.points.size()));
    out.u8(0);
    out.u8(env.sustain < 0 ? 0 : static_cast<uint32_t>(env.sustain));
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    // Bit 0 turns the envelope on and bit 1 its sustain point. Without bit 1 the zero written
    // above for a sustain of -1 is ignored.
    out.u8((env.points.empty() ? 0 : 1) | (env.sustain >= 0 ? 2 : 0));
    out.u8(0);
    out.u8(0); // sine auto-vibrato
    out.u8(ins.vibratoSweep);
    out.u8(ins.vibratoDepth);
    out.u8(ins.vibratoRate);
    out.u16(ins.fadeout);
    for (int i = 0; i < 22; ++i) out.u8(0);

    // Sample header; lengths in bytes of 16-bit data.
    out.u32(static_cast<uint32_t>(ins.data.size() * 2));
    out.u32(ins.loopLength ? ins.loopStart * 2 : 0);
    out.u32(ins.loopLength * 2);
    out.u8(ins.volume);
    out.u8(static_cast<uint8_t>(ins.finetune));
    // Bit 0 is a forward loop, 0x10 marks 16-bit data.
    out.u8((ins.loopLength ? 1 : 0) | 0x10);
    out.u8(ins.panning);
    out.u8(static_cast<uint8_t>(ins.relativeNote));
    out.u8(0);
    out.text(ins.name, 22);

    int16_t previous = 0;
    for (int16_t s : ins.data) {
        // Samples are stored as differences modulo 65536. From 30000 to -30000 the stored step is
        // 5536, and adding it wraps back to the right value.
        out.u16(static_cast<uint16_t>(static_cast<uint16_t>(s) - static_cast<uint16_t>(previous)));
        previous = s;
    }
}

} // namespace

// The rate must be above zero. Finetune counts 1/128 semitones from the nearest semitone: 44100 Hz
// is about 28.78 semitones up, giving relative note 29 and finetune -28.
void tuneToRate(Instrument &instrument, double rateAtC4) {
    const double semitones = 12.0 * std::log2(rateAtC4 / kBaseRate);
    int relative = static_cast<int>(std::lround(semitones));
    int fine = static_cast<int>(std::lround((semitones - relative) * 128.0));
    if (fine > 127) {
        fine -= 128;
        ++relative;
    }
    instrument.relativeNote = static_cast<int8_t>(relative);
    instrument.finetune = static_cast<int8_t>(fine);
}

std::vector<uint8_t> write(const Module &module) {
    ByteWriter out;
    out.text("Extended Module: ", 17);
    out.text(module.name, 20);
    out.u8(0x1A);
    out.text("Zimbrel soundgen", 20);
    out.u16(0x0104);
    // Counted from this field: 4 bytes, eight 16-bit values and the 256-byte order table.
    out.u32(276);
    out.u16(static_cast<uint32_t>(module.orders.size()));
    out.u16(static_cast<uint32_t>(module.restart));
    out.u16(static_cast<uint32_t>(module.channels));
    out.u16(static_cast<uint32_t>(module.patterns.size()));
    out.u16(static_cast<uint32_t>(module.instruments.size()));
    out.u16(1); // linear frequency table
    out.u16(static_cast<uint32_t>(module.speed));
    out.u16(static_cast<uint32_t>(module.tempo));
    for (int i = 0; i < 256; ++i)
        out.u8(i < static_cast<int>(module.orders.size()) ? module.orders[static_cast<std::size_t>(i)] : 0);

    for (const Pattern &pattern : module.patterns) {
        const std::vector<uint8_t> packed =
            isEmpty(pattern) ? std::vector<uint8_t>{} : packPattern(pattern, module.channels);
        out.u32(9);
        out.u8(0);
        out.u16(static_cast<uint32_t>(pattern.rows));
        out.u16(static_cast<uint32_t>(packed.size()));
        out.append(packed);
    }
    for (const Instrument &ins : module.instruments) writeInstrument(out, ins);
    return out.bytes();
}

} // namespace xm
