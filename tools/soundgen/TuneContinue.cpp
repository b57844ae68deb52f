#include "tools/soundgen/Tunes.h"

using namespace music;

// The continue prompt: C minor at 160 beats a minute, 8 bars (12 s) in two
// patterns, looping. A ticking pluck ostinato and pulsing bass over
// i-VI-iv-V, a lead that climbs and never settles, and a snare roll into the
// repeat.
Tune continueTune() {
    constexpr int kBars = 8;
    Score s(kBars, 160);
    const int bar = kRowsPerBar;
    const auto all = chords("Cm Cm Ab Ab Fm Fm G7 G7", 0);

    groove::spread(s);

    s.melody(kChLead, 0, 2,
             "G5 . . . . . . . | Ab5 . . . G5 . . . | C6 . . . . . . . | Eb6 . . . C6 . . . |"
             "F5 . . . Ab5 . . . | C6 . . . Ab5 . . . | B5 . . . . . . . | D6 . . . B5 . - . |",
             kLead, 54);
    s.echo(kChLead, kChEcho, 3, 0.4, 0, kBars * bar);
    s.arpeggio(kChArp, all, 0, kBars * bar, "3.3.3.3.4.3.3.2.", kPluck, 28, 60);
    s.pads(all, 0, kBars * bar, kPad, 24, 53, 70);
    s.bass(all, 0, kBars * bar, "R.R.R.R.R.R.R.O.", kBass, 52, 31);

    s.drums(kChKick, 0, kBars * bar, "X...X...X...X...", kKick, 56);
    s.drums(kChSnare, 0, (kBars - 1) * bar, "....X.......X...", kSnare, 40);
    s.drums(kChSnare, (kBars - 1) * bar, bar, "x.x.x.x.xxxxXXXX", kSnare, 48);
    s.drums(kChHat, 0, kBars * bar, "XxoxXxoxXxoxXxox", kHat, 42);
    groove::crash(s, 0, 36);
    return Tune{s, 4 * bar, 0};
}
