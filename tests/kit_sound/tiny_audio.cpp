#include "tests/kit_sound/tiny_audio.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace {

class Bytes {
public:
    void u8(uint32_t v) { _data.push_back(static_cast<char>(v & 0xFF)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void text(const std::string &s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
    void zeros(size_t n) { _data.insert(_data.end(), n, '\0'); }
    void append(const std::vector<uint8_t> &bytes) { _data.insert(_data.end(), bytes.begin(), bytes.end()); }
    void save(const std::string &path) const {
        std::ofstream(path, std::ios::binary).write(_data.data(), _data.size());
    }

private:
    std::vector<char> _data;
};

void pattern(Bytes &out, const std::vector<uint8_t> &packed) {
    out.u32(9);
    out.u8(0);
    out.u16(kPatternRows);
    out.u16(static_cast<uint32_t>(packed.size()));
    out.append(packed);
}

} // namespace

void writeTinyModule(const std::string &path) {
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text("tiny", 20);
    out.u8(0x1A);
    out.text("zimbrel tests", 20);
    out.u16(0x0104);
    out.u32(276);
    out.u16(kModuleOrders);
    out.u16(0); // restart position
    out.u16(2); // channels
    out.u16(2); // patterns
    out.u16(1); // instruments
    out.u16(1); // linear frequency table
    out.u16(6);
    out.u16(125);
    for (int order = 0; order < 256; ++order) out.u8(order == kToneOrder ? 1 : 0);

    pattern(out, {}); // pattern 0: silence
    // Pattern 1: C-4 with instrument 1 at full volume, then a jump back to its own order.
    pattern(out, {0x87, 49, 1, 0x50, 0x80, //
                  0x80, 0x80,              //
                  0x80, 0x80,              //
                  0x98, 0x0B, kToneOrder, 0x80});

    constexpr uint32_t kLength = 64; // one period of the square wave, 689 Hz at C-4
    out.u32(263);
    out.text("square", 22);
    out.u8(0);
    out.u16(1);
    out.u32(40);
    out.zeros(96 + 48 + 48);  // every note plays sample 0; no envelopes
    out.zeros(1 + 1 + 3 + 3); // no envelope points
    out.zeros(1 + 1 + 4);     // envelopes off, no vibrato
    out.u16(0);               // fade-out
    out.zeros(22);
    out.u32(kLength);
    out.u32(0);
    out.u32(kLength);
    out.u8(64);  // volume
    out.u8(99);  // finetune: with relative note 28, C-4 plays at 44100 Hz
    out.u8(1);   // forward loop, 8-bit
    out.u8(128); // centre
    out.u8(28);
    out.u8(0);
    out.text("square", 22);
    int previous = 0;
    for (uint32_t i = 0; i < kLength; ++i) {
        const int value = i < kLength / 2 ? 64 : -64;
        out.u8(static_cast<uint32_t>(value - previous));
        previous = value;
    }
    out.save(path);
}

void writeTinySample(const std::string &path, int milliseconds) {
    constexpr uint32_t kRate = 44100;
    const uint32_t frames = kRate * static_cast<uint32_t>(milliseconds) / 1000;
    Bytes out;
    out.text("RIFF", 4);
    out.u32(36 + frames * 2);
    out.text("WAVE", 4);
    out.text("fmt ", 4);
    out.u32(16);
    out.u16(1); // PCM
    out.u16(1); // mono
    out.u32(kRate);
    out.u32(kRate * 2);
    out.u16(2);
    out.u16(16);
    out.text("data", 4);
    out.u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * 1000.0 * i / kRate;
        out.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(kSamplePeak * std::sin(phase)))));
    }
    out.save(path);
}
