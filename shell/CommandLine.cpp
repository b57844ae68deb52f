/*
 * Turns the program's arguments into an sCommandLine, or into an exit code when the run ends here.
 * The parser writes --scale and --replay straight into the caller's record, while the two mode
 * flags land in locals and reach skipDialog and windowed only once the checks after parsing have
 * passed.
 */
#include "shell/CommandLine.h"

#include "kit/KWindow.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

const char *GameVersion() { return ZIMBREL_VERSION; }

int ParseCommandLine(int argc, const char *const *argv, sCommandLine &line, std::ostream &out, std::ostream &err) {
    CLI::App app{"Zimbrel, a two-player falling-pair puzzle game.", "zimbrel"};
    app.footer("With no option the game asks in a small dialog whether to play in a window or full screen.\n"
               "See zimbrel(6) for the keys and where the settings are kept.");
    bool fullscreen = false, windowed = false;
    app.add_flag("--fullscreen", fullscreen, "Start full screen, without the start-up dialog");
    app.add_flag("--windowed", windowed, "Start in a window, without the start-up dialog");
    CLI::Option *scale =
        app.add_option("--scale", line.scale, "Show the window N times 640 by 480, pixel for pixel (1, 2 or 3)")
            ->type_name("N");
    app.add_option("--replay", line.replay, "Play the replay in FILE, then quit (in a window unless --fullscreen)")
        ->type_name("FILE");
    app.set_version_flag("--version", std::string("zimbrel ") + GameVersion(), "Print the version and exit");

    auto mistake = [&](const std::string &what) {
        err << "zimbrel: " << what << "\n\n" << app.help();
        return 2;
    };
    // CLI11 reports help, version and errors alike by throwing. The first two types derive from
    // ParseError, so they must be caught before it, or --help would exit with 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion &e) {
        out << e.what() << '\n';
        return 0;
    } catch (const CLI::ParseError &e) {
        return mistake(e.what());
    }
    if (fullscreen && windowed) return mistake("--fullscreen and --windowed cannot be used together");
    // The count tells an explicit --scale 0, which is refused, from an absent option, which also
    // leaves the field at 0 but passes.
    if (scale->count() > 0 && (line.scale < 1 || line.scale > KWindow::kMostWindowScale))
        return mistake("--scale " + std::to_string(line.scale) + ": the window is shown 1, 2 or 3 times its size");
    if (scale->count() > 0 && fullscreen)
        return mistake("--scale is for a window; full screen shows the game as large as the screen holds");
    line.skipDialog = fullscreen || windowed || !line.replay.empty();
    line.windowed = !fullscreen;
    return -1;
}
