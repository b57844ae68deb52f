// The entry point: the start-up dialog, the game window, the music and the
// settings, then the main menu, which runs the whole game (or one replay, asked for
// on the command line).
#include "frontend/bindings.h"
#include "frontend/frame.h"
#include "frontend/menu.h"
#include "frontend/settings.h"
#include "frontend/windowsettings.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KShutdown.h"
#include "kit/KSound.h"
#include "kit/KUserFiles.h"
#include "kit/KWindow.h"
#include "match/boardsounds.h"
#include "match/game.h"
#include "match/replay.h"
#include "match/rules/CPlayer.h"
#include "match/rules/random.h"
#include "match/rules/replay_file.h"
#include "shell/CommandLine.h"
#include "shell/EmbeddedArt.h"
#include "shell/NoAcceleration.h"
#include "shell/StaticObjects.h"
#include "shell/Welcome.h"

#include <SDL.h>

#include <iostream>
#include <string>

int main(int argc, char **argv) {
    sCommandLine line;
    const int early = ParseCommandLine(argc, argv, line, std::cout, std::cerr);
    if (early >= 0) return early;
    if (!line.replay.empty()) {
        // A replay this game cannot play is said before any window opens.
        sReplay replay;
        std::string problem;
        if (!LoadReplayFile(line.replay, &replay, &problem)) {
            std::cerr << "zimbrel: " << problem << '\n';
            return 1;
        }
    }

    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    KShutdown::install();
    KMiscTools::initMiscTools();

    // The window's scale: the command line's for this run, else the one kept.
    LoadWindowSettings();
    KWindow::setWindowScale(line.scale > 0 ? line.scale : gWindowSettings.scale);
    if (line.scale > 1 && KWindow::startVideo() && line.scale > KWindow::largestWindowScale()) {
        std::cerr << "zimbrel: --scale " << line.scale << ": a window of " << 640 * line.scale << " by "
                  << 480 * line.scale << " does not fit this screen; it holds --scale " << KWindow::largestWindowScale()
                  << " at most\n";
        return 2;
    }

    if (line.skipDialog) {
        isWindowed = line.windowed;
    } else {
        switch (ShowWelcomeDialog()) {
        case WELCOME_QUIT: return 0;
        case WELCOME_UNAVAILABLE: return 1;
        case WELCOME_PLAY: break;
        }
    }

    KWindow::setWindowIcon(gWindowIcon.width, gWindowIcon.height, gWindowIcon.rgba);
    if (!theWindow.createGameWindow(640, 480, 16, isWindowed, "Zimbrel")) {
        // Without OpenGL the kit has already said which step failed.
        if (!KWindow::getWindowHandle())
            KMiscTools::messageBox("Could not create the game window", KWindow::getLastError());
        return 1;
    }
    KWindow::setTitle("Zimbrel");
    KGraphic::setGraphicQuality(true);
    KInput::initInput(KWindow::getWindowHandle());
    if (!KWindow::getAccelerationCap() && NoAcceleration()) return 0;

    snd_theMusic = new KSound;
    LoadBoardSounds();
    RandomSeed(KMiscTools::getTheTicks());
    // A save cut short by a kill leaves its temporary file behind.
    for (const std::string &folder : {KUserFiles::settingsFolder(), KUserFiles::dataFolder()})
        KUserFiles::removeLeftovers(folder, {"prefs.raw", "controls.ini", "window.ini", "best.ini", "replay-*.replay"});
    LoadSettings();
    LoadControls();
    // From here a lost display keeps what a quit keeps: the player's choices of this
    // run, and the match in play's result and replay.
    KShutdown::setSaveHook([] {
        SaveSettings();
        SaveControls();
        SaveWindowSettings();
        KeepMatchInPlay();
    });
    // One module holds every tune: the menu starts with the title tune.
    snd_theMusic->loadModule(KMiscTools::makeFilePath("data\\audio\\zimbrel.xm"));
    RestartMusicAt(TUNE_TITLE);
    SetMusicVolume(completeSettings.volZik * 7);

    if (line.replay.empty()) {
        DoTheMenu();
    } else {
        // The match plays two of the menu's sounds.
        LoadSounds();
        DoTheReplay(line.replay.c_str());
        FreeSounds();
    }

    snd_theMusic->stopModule();
    FreeBoardSounds();
    delete snd_theMusic;
    snd_theMusic = nullptr;
    SaveSettings();
    SaveControls();
    SaveWindowSettings();
    return 0;
}
