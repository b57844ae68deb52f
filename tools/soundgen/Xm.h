#ifndef ZIMBREL_SOUNDGEN_XM_H
#define ZIMBREL_SOUNDGEN_XM_H

#include <cstdint>
#include <string>
#include <vector>

// An extended tracker module (version 0x0104) as the game plays it, and its writer.
namespace xm {

constexpr uint8_t kKeyOff = 97;
constexpr uint8_t kFxSetPanning = 0x08;
constexpr uint8_t kFxPositionJump = 0x0B;
constexpr uint8_t kFxSetSpeed = 0x0F; // below 0x20 ticks per row, from 0x20 the tempo

// One channel of one row. Zero everywhere is an empty cell.
struct Cell {
    uint8_t note = 0;       // 1 = C-0 ... 96 = B-7, kKeyOff
    uint8_t instrument = 0; // 1 to 128
    uint8_t volume = 0;     // volume column: 0x10 + 0..64 sets the volume
    uint8_t effect = 0;
    uint8_t param = 0;
    bool operator==(const Cell &o) const {
        return note == o.note && instrument == o.instrument && volume == o.volume && effect == o.effect &&
               param == o.param;
    }
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells; // row after row, each with every channel
    bool operator==(const Pattern &o) const { return rows == o.rows && cells == o.cells; }
};

struct Envelope {
    std::vector<std::pair<uint16_t, uint16_t>> points; // (tick, value 0 to 64); empty = off
    int sustain = -1;                                  // point index held until key off
};

struct Instrument {
    std::string name;
    std::vector<int16_t> data;
    uint32_t loopStart = 0;  // in sample frames
    uint32_t loopLength = 0; // 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relativeNote = 0;
    uint8_t panning = 128;
    Envelope volumeEnvelope;
    uint16_t fadeout = 0;
    uint8_t vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0; // auto-vibrato, sine
};

struct Module {
    std::string name;
    int channels = 8;
    int speed = 6;
    int tempo = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// Relative note and finetune that make the note C-4 sound at the given
// playback rate (Hz) with the linear frequency table.
void tuneToRate(Instrument &instrument, double rateAtC4);

std::vector<uint8_t> write(const Module &module);

} // namespace xm

#endif
