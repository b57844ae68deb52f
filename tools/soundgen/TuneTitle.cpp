#include "tools/soundgen/Tunes.h"

#include <string>

using namespace music;

// The title: C major at 128 beats a minute, 32 bars in four patterns of eight.
// A hook with the same syncopated rhythm in every bar over I-V-vi-IV, a
// soaring middle eight, then the hook again doubled by bells.
Tune titleTune() {
    constexpr int kBars = 32;
    Score s(kBars, 128);
    const int bar = kRowsPerBar;

    const char *hook = "E5 . G5 C6 . B5 G5 . | D5 . G5 B5 . A5 G5 . | C5 . E5 A5 . G5 E5 . | F5 . E5 F5 . A5 . - |"
                       "E5 . G5 C6 . B5 G5 . | D5 . G5 B5 . D6 B5 . | C6 . B5 A5 . G5 E5 . | F5 . A5 . G5 . - . |";
    const char *middle = "C6 . . A5 . C6 . D6 | D6 . . B5 . G5 . - | B5 . . G5 . B5 . C6 | C6 . . A5 . E5 . - |"
                         "F5 . A5 . C6 . A5 . | G5 . B5 . D6 . B5 . | E6 . D6 C6 . G5 E5 . | D5 . . . G5 . B5 . |";

    const std::string hookChords = "C G Am F C G Am F:2 G:2 ";
    const auto all = chords((hookChords + hookChords + "F G Em Am F G C G " + hookChords).c_str(), 0);

    groove::spread(s);

    // Lead: hook, hook, middle, hook.
    s.melody(kChLead, 0, 2, hook, kLead, 56);
    s.melody(kChLead, 8 * bar, 2, hook, kLead, 58);
    s.melody(kChLead, 16 * bar, 2, middle, kLead, 58);
    s.melody(kChLead, 24 * bar, 2, hook, kLead, 60);
    // Bells an octave up from the second time round; a dotted-eighth echo in the middle.
    s.melody(kChEcho, 8 * bar, 2, hook, kBell, 30, 12);
    s.echo(kChLead, kChEcho, 3, 0.45, 16 * bar, 8 * bar);
    s.melody(kChEcho, 24 * bar, 2, hook, kBell, 34, 12);

    s.pads(all, 0, kBars * bar, kPad, 24, 55, 74);
    s.bass(all, 0, kBars * bar, "R.R.O.R.R.R.O.R.", kBass, 50, 36);
    s.arpeggio(kChArp, all, 8 * bar, 24 * bar, "0.2.1.3.2.4.3.1.", kPluck, 26, 60);

    // Drums: light in the first eight bars, then the full groove.
    s.drums(kChKick, 0, kBars * bar, "X.......X.....x.", kKick, 58);
    s.drums(kChSnare, 0, kBars * bar, "....X.......X...", kClap, 46);
    s.drums(kChHat, 0, 8 * bar, "..x...x...x...x.", kHat, 42);
    s.drums(kChHat, 8 * bar, 24 * bar, "o.X.o.X.o.X.o.xo", kHat, 45);
    s.drums(kChPerc, 16 * bar, 8 * bar, "..............X.", kOpenHat, 24);
    for (int section : {8, 16, 24}) groove::crash(s, section * bar, 40);
    groove::fill(s, 7, false);
    groove::fill(s, 15, false);
    groove::fill(s, 23, true);
    groove::fill(s, 31, true);
    return Tune{s, 8 * bar, 0};
}
