/*
 * Shared touches for a tune's score: stereo placement, a crash hit and one-bar drum fills.
 */
#include "tools/soundgen/Tunes.h"

using namespace music;

namespace groove {

void spread(Score &score) {
    score.pan(kChEcho, 184);
    score.pan(kChArp, 76);
    score.pan(kChPad1, 64);
    score.pan(kChPad3, 192);
    score.pan(kChHat, 152);
    score.pan(kChPerc, 100);
}

void crash(Score &score, int row, int volume) { score.note(kChCrash, row, 60, kCrash, volume); }

// Rests leave cells as they were, so earlier hits show through the fill. The big one brings toms
// in at row + 8, on beat three.
void fill(Score &score, int bar, bool big) {
    const int row = bar * kRowsPerBar;
    if (big) {
        score.drums(kChSnare, row, kRowsPerBar, "....X...x.x.xxXX", kSnare, 52);
        score.melody(kChPerc, row, 1, ". . . . . . . . A2 . D3 . A2 . F2 .", kTom, 50);
    } else {
        score.drums(kChSnare, row, kRowsPerBar, "....X.......X.xX", kSnare, 50);
    }
}

} // namespace groove
