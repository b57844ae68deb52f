#include "tools/soundgen/Tunes.h"

#include <string>

using namespace music;

// First match tune: A minor at 150 beats a minute, 72 bars (1 min 55 s) in
// patterns of four bars: intro 8, theme 16, second theme 16, breakdown 8,
// theme with bells 16, build-up 8; it loops back to the theme.
Tune matchOneTune() {
    constexpr int kBars = 72;
    Score s(kBars, 150);
    const int bar = kRowsPerBar;
    enum { kIntro = 0, kTheme = 8, kSecond = 24, kBreak = 40, kThemeAgain = 48, kBuild = 64 };

    const std::string themeChords = "Am F C G Am F C G Am F C G Am F C G ";
    const std::string secondChords = "Dm Am F E Dm Am F E Dm Am Bb C Dm F E E ";
    const std::string breakChords = "F G Am Am F G E E ";
    const auto all = chords(
        ("Am F C G Am F C G " + themeChords + secondChords + breakChords + themeChords + "F G Am Am F G E E").c_str(),
        0);

    const char *theme = "A5 . A5 G5 . E5 . G5 | A5 . A5 G5 . F5 . E5 | G5 . G5 E5 . C5 . E5 | D5 . . B4 . D5 . G5 |"
                        "A5 . A5 G5 . E5 . G5 | A5 . A5 G5 . F5 . A5 | C6 . B5 . G5 . E5 . | D5 . E5 . G5 . B5 . |"
                        "A5 . A5 G5 . E5 . G5 | A5 . A5 G5 . F5 . E5 | G5 . G5 E5 . C5 . E5 | D5 . . B4 . D5 . G5 |"
                        "A5 . A5 G5 . E5 . G5 | A5 . A5 G5 . F5 . A5 | C6 . D6 . E6 . D6 C6 | B5 . G5 . D5 . E5 . |";
    const char *second = "F5 . . . A5 . . D6 | C6 . . . E5 . . A5 | A5 . . G5 . F5 . A5 | G#5 . . . E5 . B4 . |"
                         "F5 . . . A5 . . D6 | E6 . . . C6 . . A5 | C6 . A5 . F5 . A5 . | B5 . . . G#5 . . - |"
                         "D6 . . C6 . A5 . F5 | E5 . . . A5 . C6 . | D6 . . C6 . Bb5 . F5 | G5 . . . E5 . C6 . |"
                         "D6 . . E6 . F6 . . | E6 . . D6 . C6 . A5 | B5 . . . . . G#5 . | B5 . . . - . . . |";
    const char *breakLead = "A5 . . . . . . . | B5 . . . . . . . | G#5 . . . . . . . | B5 . . . . . . - |";
    const char *buildLead = "C6 . . . A5 . . . | D6 . . . B5 . . . | C6 . . . . . . . | E6 . . . . . . . |"
                            "F6 . . . C6 . . . | D6 . . . B5 . . . | B5 . . . . . . . | G#5 . . . . . . - |";

    groove::spread(s);

    // Lead, with a dotted-eighth echo on the right; bells an octave up the second time.
    s.melody(kChLead, kTheme * bar, 2, theme, kLead, 58);
    s.echo(kChLead, kChEcho, 3, 0.4, kTheme * bar, 16 * bar);
    s.melody(kChLead, kSecond * bar, 2, second, kLead, 60);
    s.echo(kChLead, kChEcho, 3, 0.4, kSecond * bar, 16 * bar);
    s.melody(kChLead, (kBreak + 4) * bar, 2, breakLead, kLead, 48);
    s.melody(kChLead, kThemeAgain * bar, 2, theme, kLead, 60);
    s.melody(kChEcho, kThemeAgain * bar, 2, theme, kBell, 28, 12);
    s.melody(kChLead, kBuild * bar, 2, buildLead, kLead, 58);
    s.echo(kChLead, kChEcho, 3, 0.4, kBuild * bar, 8 * bar);

    // Harmony: pads from the fifth bar on, a plucked arpeggio above them.
    s.pads(all, 4 * bar, (kBars - 4) * bar, kPad, 22, 55, 74);
    s.arpeggio(kChArp, all, kIntro * bar, kTheme * bar, "0.1.2.3.2.1.2.3.", kPluck, 22, 57);
    s.arpeggio(kChArp, all, kTheme * bar, (kBreak - kTheme) * bar, "0.2.1.3.2.4.3.5.", kPluck, 20, 57);
    s.arpeggio(kChArp, all, kBreak * bar, 8 * bar, "02130213", kPluck, 26, 60);
    s.arpeggio(kChArp, all, kThemeAgain * bar, (kBars - kThemeAgain) * bar, "0.2.1.3.2.4.3.5.", kPluck, 20, 57);

    // Bass: octave eighths, straight pumping in the second theme.
    s.bass(all, kIntro * bar, kSecond * bar, "R.R.O.R.R.R.O.R.", kBass, 54, 33);
    s.bass(all, kSecond * bar, 16 * bar, "R.O.R.O.R.O.R.O.", kBass, 54, 33);
    s.bass(all, kBreak * bar, 8 * bar, "R...............", kBass, 46, 33);
    s.bass(all, kThemeAgain * bar, (kBars - kThemeAgain) * bar, "R.R.O.R.R.R.O.R.", kBass, 54, 33);

    // Drums: four on the floor everywhere but the breakdown's first half.
    s.drums(kChKick, kIntro * bar, kBreak * bar, "X...X...X...X...", kKick, 60);
    s.drums(kChKick, (kBreak + 4) * bar, 4 * bar, "X...............", kKick, 56);
    s.drums(kChKick, kThemeAgain * bar, (kBars - kThemeAgain) * bar, "X...X...X...X...", kKick, 60);
    s.drums(kChSnare, 4 * bar, (kBreak - 4) * bar, "....X.......X...", kSnare, 48);
    s.drums(kChSnare, kThemeAgain * bar, (kBars - kThemeAgain) * bar, "....X.......X...", kSnare, 48);
    s.drums(kChHat, kIntro * bar, kBars * bar, "xoXoxoXoxoXoxoXo", kHat, 48);
    s.drums(kChPerc, kSecond * bar, 16 * bar, "..X...X...X...X.", kOpenHat, 22);
    s.drums(kChPerc, kThemeAgain * bar, 16 * bar, "..X...X...X...X.", kOpenHat, 22);
    for (int section : {kTheme, kSecond, kThemeAgain, kBuild}) groove::crash(s, section * bar, 42);
    for (int b : {kTheme - 1, kSecond - 1, kThemeAgain - 1}) groove::fill(s, b, true);
    for (int b : {kTheme + 7, kSecond + 7, kThemeAgain + 7}) groove::fill(s, b, false);
    // The build-up ends on a sixteenth snare roll that swells into the theme.
    s.drums(kChSnare, (kBars - 2) * bar, 2 * bar, "X.x.X.x.X.x.X.x.xxxxXXXXxxxxXXXX", kSnare, 50);
    return Tune{s, 4 * bar, kTheme / 4};
}
