/*
 * Composes a tune by filling one Score section by section and returning it with its pattern length
 * and loop point. One chord list drives the arpeggio, pads and bass, while the melodies are
 * spelled out as text, eight steps to a bar. The parts share one bar numbering, so a section's
 * start, chords, melody and drum ranges have to change together.
 */
#include "tools/soundgen/Tunes.h"

#include <string>

using namespace music;

// Second match tune: E minor at 140 beats a minute, 64 bars (1 min 50 s) in
// patterns of four bars: riff intro 4, verse 16, chorus 16, half-time bridge 8,
// chorus with bells 16, turnaround 4; it loops back to the verse.
Tune matchTwoTune() {
    // In patterns of four bars this makes 16 patterns, which place() lays at orders 28 to 43,
    // below the limit of 70 where the title starts.
    constexpr int kBars = 64;
    Score s(kBars, 140);
    const int bar = kRowsPerBar;
    // Section starts, in bars. Each is a multiple of four, so sections begin on a pattern
    // boundary; the loop point kVerse / 4 depends on that.
    enum { kIntro = 0, kVerse = 4, kChorus = 20, kBridge = 36, kChorusAgain = 44, kTurn = 60 };

    const std::string verseChords = "Em C G D Em C G D Em C G D Em C G D ";
    const std::string chorusChords = "C D Em Em C D B B C D Em Em C D B B ";
    // One chord a bar: 4 + 16 + 16 + 8 + 16 + 4 = 64, matching kBars. A piece with another after
    // it ends in a space, or two chord names would run together.
    const auto all = chords(
        ("Em Em C D " + verseChords + chorusChords + "Am Em C B Am Em C B " + chorusChords + "Em C D B").c_str(), 0);

    const char *verse = "B4 . E5 . G5 . F#5 E5 | G5 . . . E5 . C5 . | D5 . G5 . B5 . A5 G5 | F#5 . . . D5 . A4 . |"
                        "B4 . E5 . G5 . B5 . | C6 . B5 . G5 . E5 . | D5 . G5 . B5 . D6 . | C6 . B5 . A5 . F#5 . |"
                        "B4 . E5 . G5 . F#5 E5 | G5 . . . E5 . C5 . | D5 . G5 . B5 . A5 G5 | F#5 . . . D5 . A4 . |"
                        "B4 . E5 . G5 . B5 . | C6 . B5 . G5 . E5 . | D6 . B5 . G5 . B5 . | A5 . . . . . - . |";
    const char *chorus = "G5 . G5 . E6 . D6 C6 | D6 . . . A5 . F#5 . | G5 . . . B5 . . E6 | E6 . D6 . B5 . G5 . |"
                         "G5 . G5 . E6 . D6 C6 | D6 . . . F#6 . E6 D6 | D#6 . . . B5 . F#5 . | B5 . . . - . . . |"
                         "G5 . G5 . E6 . D6 C6 | D6 . . . A5 . F#5 . | G5 . . . B5 . . E6 | E6 . D6 . B5 . G5 . |"
                         "G5 . G5 . E6 . D6 C6 | D6 . . . F#6 . E6 D6 | D#6 . E6 . F#6 . . . | B5 . . . . . . - |";
    const char *bridge = "A5 . . . . . C6 . | B5 . . . . . G5 . | E5 . . . G5 . . . | F#5 . . . . . D#5 . |"
                         "A5 . . . . . C6 . | E6 . . . . . B5 . | C6 . . . B5 . A5 . | B5 . . . . . . - |";

    groove::spread(s);

    s.melody(kChLead, kVerse * bar, 2, verse, kLead, 58);
    // The echo is made after the lead it draws on, and only in sections where kChEcho has no part
    // of its own; both choruses use that channel for an octave doubling.
    s.echo(kChLead, kChEcho, 3, 0.4, kVerse * bar, 16 * bar);
    s.melody(kChLead, kChorus * bar, 2, chorus, kLead, 60);
    s.melody(kChEcho, kChorus * bar, 2, chorus, kLead, 38, -12);
    s.melody(kChLead, kBridge * bar, 2, bridge, kBell, 44);
    s.echo(kChLead, kChEcho, 6, 0.45, kBridge * bar, 8 * bar);
    s.melody(kChLead, kChorusAgain * bar, 2, chorus, kLead, 62);
    s.melody(kChEcho, kChorusAgain * bar, 2, chorus, kBell, 30, 12);

    // The riff: a syncopated pluck figure that runs through the whole tune but the bridge.
    const char *riff = "0.12.3.14.3.2.1.";
    // kBridge * bar is a length here; it reaches exactly to the bridge because the intro starts at
    // bar 0.
    s.arpeggio(kChArp, all, kIntro * bar, kBridge * bar, riff, kPluck, 24, 52);
    s.arpeggio(kChArp, all, kBridge * bar, 8 * bar, "0...1...2...3...", kPluck, 24, 57);
    s.arpeggio(kChArp, all, kChorusAgain * bar, (kBars - kChorusAgain) * bar, riff, kPluck, 24, 52);
    s.pads(all, kVerse * bar, (kBars - kVerse) * bar, kPad, 22, 52, 71);

    s.bass(all, kIntro * bar, kBridge * bar, "R..R..R.O..R.5R.", kBass, 54, 28);
    s.bass(all, kBridge * bar, 8 * bar, "R.......R...5...", kBass, 48, 28);
    s.bass(all, kChorusAgain * bar, (kBars - kChorusAgain) * bar, "R..R..R.O..R.5R.", kBass, 54, 28);

    // Drums: a broken kick under the verse, straight fours in the choruses, half time in the bridge.
    s.drums(kChKick, kIntro * bar, kChorus * bar, "X.....X...X.....", kKick, 60);
    s.drums(kChKick, kChorus * bar, 16 * bar, "X...X...X...X...", kKick, 60);
    s.drums(kChKick, kBridge * bar, 8 * bar, "X.........X.....", kKick, 56);
    s.drums(kChKick, kChorusAgain * bar, 16 * bar, "X...X...X...X...", kKick, 60);
    s.drums(kChKick, kTurn * bar, 4 * bar, "X.....X...X.....", kKick, 60);
    s.drums(kChSnare, kVerse * bar, (kBridge - kVerse) * bar, "....X.......X..o", kSnare, 48);
    s.drums(kChSnare, kBridge * bar, 8 * bar, "........X.......", kSnare, 50);
    s.drums(kChSnare, kChorusAgain * bar, (kBars - kChorusAgain) * bar, "....X.......X..o", kSnare, 48);
    s.drums(kChPerc, kChorus * bar, 16 * bar, "....X.......X...", kClap, 30);
    s.drums(kChPerc, kChorusAgain * bar, 16 * bar, "....X.......X...", kClap, 30);
    s.drums(kChHat, kIntro * bar, kBridge * bar, "X.xoX.xoX.xoX.xo", kHat, 45);
    s.drums(kChHat, kBridge * bar, 8 * bar, "xoxoxoxoxoxoxoxo", kHat, 42);
    s.drums(kChHat, kChorusAgain * bar, (kBars - kChorusAgain) * bar, "X.xoX.xoX.xoX.xo", kHat, 45);
    for (int section : {kVerse, kChorus, kBridge, kChorusAgain}) groove::crash(s, section * bar, 42);
    // Bars 3, 19, 43 and 63 each lead into a new section, the last one into the repeat of the
    // verse.
    for (int b : {kVerse - 1, kChorus - 1, kChorusAgain - 1, kBars - 1}) groove::fill(s, b, true);
    for (int b : {kVerse + 7, kChorus + 7, kChorusAgain + 7}) groove::fill(s, b, false);
    // kVerse / 4 = 1 counts from the tune's own first pattern; place() adds 28, so the jump goes
    // to order 29 and the intro plays once.
    return Tune{s, 4 * bar, kVerse / 4};
}
