#ifndef ZIMBREL_SOUNDGEN_SCORE_H
#define ZIMBREL_SOUNDGEN_SCORE_H

#include <functional>
#include <vector>

#include "tools/soundgen/Xm.h"

// Writing music into the module: a Score is one tune as a grid of channels by
// rows (a row is a sixteenth note), written with a small note language and
// chord-driven parts, then cut into patterns.
namespace music {

constexpr int kRowsPerBeat = 4;
constexpr int kRowsPerBar = 16;

// Instrument numbers in the module.
enum Instrument {
    kBass = 1,
    kLead,
    kPad,
    kPluck,
    kBell,
    kKick,
    kSnare,
    kClap,
    kHat,
    kOpenHat,
    kCrash,
    kTom,
    kInstrumentCount = kTom
};

// Every tune uses the same channel roles.
enum Channel {
    kChLead,
    kChEcho, // the lead's echo or a second voice
    kChArp,
    kChPad1,
    kChPad2,
    kChPad3,
    kChBass,
    kChKick, // also carries the tempo and the loop jump
    kChSnare,
    kChHat,
    kChPerc,
    kChCrash,
    kChannelCount
};

// A chord over a span of rows. Pitch classes 0 (C) to 11 (B).
struct Chord {
    int startRow = 0;
    int rows = kRowsPerBar;
    int root = 0;
    int bass = 0;               // the bass's pitch class (the root unless written "C/E")
    std::vector<int> intervals; // above the root, 0 first
};

// "Am F C:2 G/B:2 E7" from a start row: each chord one bar unless ":beats" follows.
// Qualities: major, m, 7, m7, maj7, dim, sus2, sus4, aug.
std::vector<Chord> chords(const char *text, int startRow);

// Pitch (60 = middle C) of a note name such as "C4", "F#3" or "Bb5".
int pitchOf(const char *name);

class Score {
public:
    Score(int bars, int tempo);

    int rows() const { return _rows; }

    void note(int channel, int row, int pitch, int instrument, int volume);
    void off(int channel, int row);
    // Tokens one step (stepRows rows) apart: a note name starts a note, "." lets
    // it ring, "-" releases it; "|" is only for the eye.
    void melody(int channel, int row, int stepRows, const char *text, int instrument, int volume, int transpose = 0);
    // One character a sixteenth, the text repeated over the rows: 'X' a hit at
    // volume, 'x' at three quarters, 'o' a ghost at under half, '.' nothing.
    void drums(int channel, int row, int rows, const char *text, int instrument, int volume);
    // One bar of sixteenths repeated, following the chords: 'R' the bass note,
    // 'O' an octave up, '3' '5' '7' the chord's third, fifth and seventh above it,
    // '.' ring, '-' release. Bass notes sit from `lowest` up an octave.
    void bass(const std::vector<Chord> &chords, int row, int rows, const char *bar, int instrument, int volume,
              int lowest);
    // Three pad channels voice-led through the chords between lowest and highest.
    // Without a rhythm a note is struck only when its voice moves; a rhythm is one
    // bar of sixteenths, 'x' strike, '-' release, '.' nothing.
    void pads(const std::vector<Chord> &chords, int row, int rows, int instrument, int volume, int lowest, int highest,
              const char *rhythm = nullptr);
    // One bar of sixteenths repeated: a digit picks that chord tone counted up
    // from `lowest`, '.' rings, '-' releases.
    void arpeggio(int channel, const std::vector<Chord> &chords, int row, int rows, const char *bar, int instrument,
                  int volume, int lowest);
    // Copies a channel's notes onto another, later and softer.
    void echo(int from, int to, int delayRows, double volumeScale, int row, int rows);
    // Panning (0 left, 128 centre, 255 right) given with every note the channel strikes.
    void pan(int channel, int position) { _pan[static_cast<std::size_t>(channel)] = position; }

    // Patterns of rowsPerPattern rows, each starting with the tempo; the last
    // row jumps to loopOrder, so the tune repeats inside its own orders.
    std::vector<xm::Pattern> patterns(int rowsPerPattern, int loopOrder) const;

private:
    xm::Cell &at(int channel, int row);
    // Steps through a bar of marks: '.' rings on, '-' releases, any other mark strikes.
    void walk(int channel, int row, int rows, const char *bar, const std::function<void(int, char)> &strike);
    const Chord &chordAt(const std::vector<Chord> &chords, int row) const;

    int _rows;
    int _tempo;
    std::vector<xm::Cell> _cells; // row-major
    std::vector<int> _pan;
    std::vector<int> _padVoices;
};

} // namespace music

#endif
