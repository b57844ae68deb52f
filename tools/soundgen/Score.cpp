/*
 * Turns note and chord text into a grid of XM cells, then cuts that grid into patterns. Chord text
 * becomes a list of row spans, and the bass, pad and arpeggio writers look up the chord for the
 * row they are on. Later writes replace earlier ones in the same cell, so an echo has to be made
 * after the notes it copies, and patterns are cut last. Pad voicing is remembered between calls,
 * so pad sections belong in playing order. A note, chord or cell that cannot be placed ends the
 * program with a message.
 */
#include "tools/soundgen/Score.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

namespace music {

namespace {

// Being noreturn, it lets chordAt finish on a call to it without returning a value.
[[noreturn]] void fail(const std::string &what) {
    std::fprintf(stderr, "soundgen: %s\n", what.c_str());
    std::exit(1);
}

// Letter and accidental as semitones above C, not wrapped: "Cb" is -1, "B#" 12.
int letterOffset(const std::string &name, std::size_t &pos) {
    static const int naturals[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    const char letter = name.empty() ? 0 : name[0];
    if (letter < 'A' || letter > 'G') fail("bad note name \"" + name + "\"");
    int offset = naturals[letter - 'A'];
    // pos ends just past the letter and any accidental, where callers go on to read an octave or a
    // chord quality.
    pos = 1;
    if (pos < name.size() && name[pos] == '#')
        ++offset, ++pos;
    else if (pos < name.size() && name[pos] == 'b')
        --offset, ++pos;
    return offset;
}

// Adding 12 first keeps the remainder from going negative: "Cb" gives -1 + 12 = 11, and "B#" gives
// 24 % 12 = 0.
int pitchClassOf(const std::string &name, std::size_t &pos) { return (letterOffset(name, pos) + 12) % 12; }

// Words of the note language; "|" marks bars for the eye only.
std::vector<std::string> tokens(const char *text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '|', ' ');
    std::istringstream in(spaced);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// Integer arithmetic rounds down: at volume 50, 'x' gives 37 and 'o' gives 20. Zero tells drums to
// leave the cell alone.
int volumeOf(char mark, int volume) {
    switch (mark) {
    case 'X': return volume;
    case 'x': return volume * 3 / 4;
    case 'o': return volume * 2 / 5;
    default: return 0;
    }
}

} // namespace

int pitchOf(const char *name) {
    const std::string s(name);
    std::size_t pos = 0;
    const int offset = letterOffset(s, pos);
    if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) fail("no octave in \"" + s + "\"");
    // "C4" is 12 * 5 + 0 = 60. The offset is not wrapped, so "Cb4" is 59, just below C4, rather
    // than a B eleven semitones above it.
    return 12 * (std::atoi(s.c_str() + pos) + 1) + offset;
}

std::vector<Chord> chords(const char *text, int startRow) {
    struct Quality {
        const char *name;
        std::vector<int> intervals;
    };
    // The whole quality text has to match, so the order of entries does not matter; the empty name
    // is a plain major chord.
    static const Quality qualities[] = {{"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"dim", {0, 3, 6}},
                                        {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},   {"aug", {0, 4, 8}},
                                        {"7", {0, 4, 7, 10}},    {"m", {0, 3, 7}},      {"", {0, 4, 7}}};
    std::vector<Chord> out;
    int row = startRow;
    for (const std::string &token : tokens(text)) {
        std::string body = token;
        int rows = kRowsPerBar;
        const std::size_t colon = body.find(':');
        if (colon != std::string::npos) {
            // The length counts beats, so ":2" is 8 rows. It is cut off here so that it cannot end
            // up in the bass or quality text.
            rows = std::atoi(body.c_str() + colon + 1) * kRowsPerBeat;
            body.resize(colon);
        }
        Chord chord;
        chord.startRow = row;
        chord.rows = rows;
        std::size_t pos = 0;
        chord.root = pitchClassOf(body, pos);
        chord.bass = chord.root;
        const std::size_t slash = body.find('/');
        if (slash != std::string::npos) {
            std::size_t bassPos = 0;
            chord.bass = pitchClassOf(body.substr(slash + 1), bassPos);
            // The bass is cut off only after it is read, leaving just root and quality. "G/B:2"
            // ends as root 7, bass 11, a major triad and 8 rows.
            body.resize(slash);
        }
        const std::string quality = body.substr(pos);
        const Quality *found = nullptr;
        for (const Quality &q : qualities)
            if (quality == q.name) found = &q;
        if (!found) fail("unknown chord \"" + token + "\"");
        chord.intervals = found->intervals;
        out.push_back(chord);
        row += rows;
    }
    return out;
}

// _cells is sized from _rows, which works because _rows is declared before it in the class. 128 is
// centre panning.
Score::Score(int bars, int tempo)
    : _rows(bars * kRowsPerBar), _tempo(tempo), _cells(static_cast<std::size_t>(_rows * kChannelCount)),
      _pan(kChannelCount, 128) {}

xm::Cell &Score::at(int channel, int row) {
    if (row < 0 || row >= _rows || channel < 0 || channel >= kChannelCount)
        fail("cell outside the score at row " + std::to_string(row));
    return _cells[static_cast<std::size_t>(row * kChannelCount + channel)];
}

void Score::note(int channel, int row, int pitch, int instrument, int volume) {
    // Pitch 60 becomes XM note 49. The accepted range 1 to 96 corresponds to pitches 12 to 107.
    const int xmNote = pitch - 11; // C-4 is middle C
    if (xmNote < 1 || xmNote > 96) fail("pitch out of range: " + std::to_string(pitch));
    xm::Cell &cell = at(channel, row);
    cell.note = static_cast<uint8_t>(xmNote);
    cell.instrument = static_cast<uint8_t>(instrument);
    // The XM volume column stores a set-volume command as 0x10 plus 0 to 64, so volume 0 is still
    // an explicit command, not an empty column.
    cell.volume = static_cast<uint8_t>(0x10 + std::clamp(volume, 0, 64));
}

void Score::off(int channel, int row) {
    xm::Cell &cell = at(channel, row);
    // Clearing the cell first drops any instrument and volume, so the release carries neither and
    // patterns() adds no panning to it.
    cell = xm::Cell{};
    cell.note = xm::kKeyOff;
}

void Score::melody(int channel, int row, int stepRows, const char *text, int instrument, int volume, int transpose) {
    for (const std::string &t : tokens(text)) {
        if (t == "-")
            off(channel, row);
        else if (t != ".")
            note(channel, row, pitchOf(t.c_str()) + transpose, instrument, volume);
        // Rests and releases use up a step too: with stepRows 2, the third token lands on row + 4.
        row += stepRows;
    }
}

// The text repeats from the starting row, not from the bar line, and must hold at least one
// character because its length is the divisor. Every hit is struck at pitch 60.
void Score::drums(int channel, int row, int rows, const char *text, int instrument, int volume) {
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < rows; ++i) {
        const int v = volumeOf(text[i % length], volume);
        if (v > 0) note(channel, row + i, 60, instrument, v);
    }
}

// Returns a reference into the caller's list, not a copy; pads relies on this to tell one chord
// entry from the next by address.
const Chord &Score::chordAt(const std::vector<Chord> &list, int row) const {
    for (const Chord &c : list)
        if (row >= c.startRow && row < c.startRow + c.rows) return c;
    fail("no chord at row " + std::to_string(row));
}

void Score::walk(int channel, int row, int rows, const char *bar, const std::function<void(int, char)> &strike) {
    const int length = static_cast<int>(std::strlen(bar));
    for (int i = 0; i < rows; ++i) {
        const char mark = bar[i % length];
        if (mark == '-')
            off(channel, row + i);
        else if (mark != '.')
            strike(row + i, mark);
    }
}

void Score::bass(const std::vector<Chord> &list, int row, int rows, const char *bar, int instrument, int volume,
                 int lowest) {
    walk(kChBass, row, rows, bar, [&](int at, char mark) {
        const Chord &c = chordAt(list, at);
        // Finds the bass pitch class in the twelve semitones from lowest up. With lowest 28 and
        // bass C, (0 - 28) % 12 is -4, which wraps to 8 and gives 36.
        const int base = lowest + ((c.bass - lowest) % 12 + 12) % 12;
        // Chord tones are counted from the root at or above the bass note. For C/E with base 28
        // the root is 36, so '3' plays 40.
        const int rootAbove = base + ((c.root - c.bass) % 12 + 12) % 12;
        // Triads have no fourth tone, so '7' falls back to a minor seventh, 10 semitones. In a sus
        // chord '3' plays its second or fourth instead.
        const auto interval = [&](std::size_t k, int fallback) {
            return k < c.intervals.size() ? c.intervals[k] : fallback;
        };
        int pitch = base;
        switch (mark) {
        case 'R': break;
        case 'O': pitch = base + 12; break;
        case '3': pitch = rootAbove + interval(1, 4); break;
        case '5': pitch = rootAbove + interval(2, 7); break;
        case '7': pitch = rootAbove + interval(3, 10); break;
        default: fail(std::string("bad bass mark ") + mark);
        }
        note(kChBass, at, pitch, instrument, volume);
    });
}

void Score::pads(const std::vector<Chord> &list, int row, int rows, int instrument, int volume, int lowest, int highest,
                 const char *rhythm) {
    static const int kPadChannels[3] = {kChPad1, kChPad2, kChPad3};
    // Only the first call seeds the voices; later ones lead on from wherever the previous section
    // left them, even if lowest differs.
    if (_padVoices.empty()) _padVoices = {lowest + 4, lowest + 9, lowest + 14};
    const int length = rhythm ? static_cast<int>(std::strlen(rhythm)) : 0;
    const Chord *current = nullptr;
    for (int i = 0; i < rows; ++i) {
        const Chord &c = chordAt(list, row + i);
        // Compares entries, not contents, so a repeated chord is voiced again, though unmoved
        // voices are not struck again without a rhythm.
        const bool changed = &c != current;
        current = &c;
        if (changed) {
            // Three tones; a four-note chord leaves its root to the bass.
            std::vector<int> tones;
            for (std::size_t k = c.intervals.size() > 3 ? 1 : 0; k < c.intervals.size(); ++k)
                tones.push_back((c.root + c.intervals[k]) % 12);
            // Starts in sorted order so that next_permutation visits all six ways of giving three
            // tones to three voices.
            std::vector<int> order = {0, 1, 2};
            std::vector<int> best;
            int bestCost = 1 << 30;
            do {
                std::vector<int> voicing;
                int cost = 0;
                for (int v = 0; v < 3; ++v) {
                    const int pc = tones[static_cast<std::size_t>(order[static_cast<std::size_t>(v)])];
                    int pick = -1;
                    // Takes the pitch of this class nearest the voice's last one, the lower on a
                    // tie. From 64, a C goes to 60 rather than 72. A range of twelve consecutive
                    // semitones contains every class.
                    for (int p = lowest; p <= highest; ++p)
                        if (p % 12 == pc && (pick < 0 || std::abs(p - _padVoices[v]) < std::abs(pick - _padVoices[v])))
                            pick = p;
                    if (pick < 0) fail("pad range too narrow");
                    cost += std::abs(pick - _padVoices[v]);
                    voicing.push_back(pick);
                }
                // The assignment with the least total movement wins; on a tie the earlier one
                // stays.
                if (cost < bestCost) bestCost = cost, best = voicing;
            } while (std::next_permutation(order.begin(), order.end()));
            // The first row of each call strikes all three voices, moved or not. With a rhythm
            // nothing is struck here, since the marks below do that.
            for (int v = 0; v < 3; ++v)
                if (!rhythm && (best[v] != _padVoices[v] || i == 0))
                    note(kPadChannels[v], row + i, best[v], instrument, volume);
            // Stored only after the loop above has compared old and new voices, and before the
            // rhythm marks read them.
            _padVoices = best;
        }
        if (!rhythm) continue;
        const char mark = rhythm[i % length];
        for (int v = 0; v < 3; ++v) {
            if (mark == 'x')
                note(kPadChannels[v], row + i, _padVoices[v], instrument, volume);
            else if (mark == '-')
                off(kPadChannels[v], row + i);
        }
    }
}

void Score::arpeggio(int channel, const std::vector<Chord> &list, int row, int rows, const char *bar, int instrument,
                     int volume, int lowest) {
    walk(channel, row, rows, bar, [&](int at, char mark) {
        if (!std::isdigit(static_cast<unsigned char>(mark))) fail(std::string("bad arpeggio mark ") + mark);
        const Chord &c = chordAt(list, at);
        int wanted = mark - '0';
        // Digit 0 is the first chord tone at or above lowest, not necessarily the root. For Am
        // from 60, digits 0 to 3 give 60, 64, 69 and 72. The tones recur every octave, so the
        // search always ends.
        for (int p = lowest;; ++p) {
            const int interval = ((p - c.root) % 12 + 12) % 12;
            if (std::find(c.intervals.begin(), c.intervals.end(), interval) == c.intervals.end()) continue;
            if (wanted-- == 0) {
                note(channel, at, p, instrument, volume);
                return;
            }
        }
    });
}

void Score::echo(int from, int to, int delayRows, double volumeScale, int row, int rows) {
    // Stops early where the delayed copy would fall past the end of the score.
    for (int r = row; r < row + rows && r + delayRows < _rows; ++r) {
        const xm::Cell source = at(from, r);
        // Empty cells are skipped, so whatever the target channel already holds there remains.
        if (!source.note) continue;
        xm::Cell &target = at(to, r + delayRows);
        target = source;
        // Only the part above 0x10 is scaled: volume 40 at a scale of 0.5 becomes 20, stored as
        // 0x24. An empty volume column stays empty.
        if (source.volume) target.volume = static_cast<uint8_t>(0x10 + (source.volume - 0x10) * volumeScale);
    }
}

std::vector<xm::Pattern> Score::patterns(int rowsPerPattern, int loopOrder) const {
    if (_rows % rowsPerPattern) fail("score does not fill its patterns");
    std::vector<xm::Pattern> out;
    for (int first = 0; first < _rows; first += rowsPerPattern) {
        xm::Pattern p;
        p.rows = rowsPerPattern;
        p.cells.assign(_cells.begin() + first * kChannelCount,
                       _cells.begin() + (first + rowsPerPattern) * kChannelCount);
        for (int r = 0; r < rowsPerPattern; ++r)
            for (int ch = 0; ch < kChannelCount; ++ch) {
                xm::Cell &c = p.cells[static_cast<std::size_t>(r * kChannelCount + ch)];
                // Panning goes only on cells that name an instrument and have no effect yet. It is
                // written to the pattern's copy, leaving the score itself unchanged.
                if (c.instrument && !c.effect && _pan[static_cast<std::size_t>(ch)] != 128) {
                    c.effect = xm::kFxSetPanning;
                    c.param = static_cast<uint8_t>(_pan[static_cast<std::size_t>(ch)]);
                }
            }
        // Tempo at every pattern start, so a tune sounds right from any of its orders.
        xm::Cell &head = p.cells[kChKick];
        // Set after the panning pass, so the tempo takes the effect slot even when a kick sits on
        // the first row.
        head.effect = xm::kFxSetSpeed;
        head.param = static_cast<uint8_t>(_tempo);
        out.push_back(p);
    }
    // The jump sits on the last row of the last pattern, so that row plays before the tune returns
    // to loopOrder.
    xm::Cell &last = out.back().cells[static_cast<std::size_t>((rowsPerPattern - 1) * kChannelCount + kChKick)];
    last.effect = xm::kFxPositionJump;
    last.param = static_cast<uint8_t>(loopOrder);
    return out;
}

} // namespace music
