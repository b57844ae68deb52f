// The cost of one typical match frame, drawn by the game's own code with the
// game's own art, against one full-screen textured quad, both presented, in one
// process, frame after frame in turn so that the machine's load falls on both
// alike. Needs a display. Runs on the back end the kit chooses (on Xvfb, whose
// OpenGL is Mesa's software rasteriser, the processor); ZIMBREL_RENDERER=opengl
// or =processor chooses. Every frame is presented, which waits for OpenGL to
// finish it, so that the rasteriser's work is counted. Both are drawn whole,
// as a scene's first frame is: the processor otherwise draws again only what
// changed since the frame before (the whole-process benchmark counts that).
//
// The typical frame: water mode, both wells well filled with sponges and
// drops after a computer-against-computer round, the pair in hand and the
// preview, the water of both wells, a burst of sparks in each well, both combo
// banners, a star each, the scores, faces and level.
//   match_frame_bench [frames of each kind, 300] [picture to save the match frame to]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "board/render.h"
#include "frontend/settings.h"
#include "kit/KBackEnd.h"
#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "match/game.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/scenery.h"
#include "tests/kit_graphic/TargaWriter.h"
#include "tests/match/BusyMoment.h"
#include "tests/match/MatchArt.h"

namespace {

constexpr int kFilled = 40;

int Filled(const CPlayer &board) {
    return int(std::count_if(std::begin(board._critters), std::end(board._critters),
                             [](const sCritter &c) { return c.type != CRITTER_EMPTY; }));
}

// Plays the rules, computer against computer, until both wells are well
// filled, then stages what a busy moment shows on top.
void StageMatch() {
    completeSettings = {7, 9, 5, 4, 1, 2, 2};
    sMatchSetup rules;
    rules.difficulty = 2;
    rules.groupWater = 5;
    gCurrentLevel = 3;
    realSkinNumber = 1;
    if (!LoadMatchArt(ZIMBREL_BENCH_DATA, realSkinNumber, 3)) std::exit(1);
    critterDistributor.Reset();
    for (CPlayer &board : player) {
        board.SetRules(rules);
        board.setGameMode(GAMEMODE_WATER);
        board.ResetGame();
        board.SetWaterLevel(0.0f);
        board.InitVictories();
        board.ResetScore();
        board.setMode(MODE_COMPUTER);
        board.SetComputerSpeed(1);
    }
    player[0].SetPlayerInput(2, 1);
    player[1].SetPlayerInput(1, 1);
    PrerenderBackGround();
    // Each board plays until its well is well filled; one that loses on the way
    // starts its well again.
    for (int frame = 0; frame < 200000 && (Filled(player[0]) < kFilled || Filled(player[1]) < kFilled); ++frame) {
        for (int side = 0; side < 2; ++side) {
            CPlayer &board = player[side];
            if (Filled(board) >= kFilled && board._critterInHand.critter[0].type != CRITTER_EMPTY) continue;
            board.DoInputCritterInHand();
            board.Animate(&player[1 - side]);
            board.AnimateWater();
            board.CheckFloatingLoss();
            if (board._lose) board.ResetGame();
        }
    }
    // The pairs the previews show, made as the match makes them before drawing.
    for (CPlayer &board : player) critterDistributor.GetCritterAnim(board._gameMode, 0, board._currentPieceInPot);
    for (int side = 0; side < 2; ++side) DressBusyMoment(player[side], side);
    player1Stars[1] = player2Stars[1] = 1.0f;
}

// A frame that ended a round would close the glass: the staged moment must hold.
void CheckStillPlaying() {
    if (!player[0]._lose && !player[1]._lose) return;
    std::fprintf(stderr, "a board lost while the frame was drawn\n");
    std::exit(1);
}

double ProcessCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

struct sKind {
    const char *name;
    std::function<void()> draw;
    std::vector<double> wall, cpu;
};

} // namespace

int main(int argc, char **argv) {
    KMiscTools::setMessageBoxHook([](const char *caption, const char *message) {
        std::fprintf(stderr, "box: %s: %s\n", caption, message);
        std::exit(1);
    });
    KWindow window;
    if (!window.createGameWindow(640, 480, 16, true, "match_frame_bench")) return 1;
    StageMatch();
    CheckStillPlaying();
    // Presenting is timed without the 14 ms pacing.
    KWindow::_maxFrameRate = 0;
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    std::vector<sKind> kinds = {
        {"one full-screen quad",
         [] {
             KGraphic::setDefaultWorldView();
             surf_renderedBackground->blitRect(0, 0, 640, 480, 0, 0);
             KWindow::flipBackBuffer(true);
         },
         {},
         {}},
        {"typical match frame",
         [] {
             RenderGame();
             CheckStillPlaying();
         },
         {},
         {}},
    };
    for (int round = 0; round < rounds + 10; ++round) {
        for (sKind &kind : kinds) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuMs();
            backEnd().redrawAll();
            kind.draw();
            // The first frames warm the caches and the rasteriser's threads up.
            if (round < 10) continue;
            kind.cpu.push_back(ProcessCpuMs() - cpuStart);
            kind.wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (argc > 2) {
        RenderGame();
        std::vector<unsigned char> rgba(640 * 480 * 4);
        KGraphic::readBackBuffer(rgba.data());
        writeTarga(argv[2], 640, 480, 24, [&](int x, int y) {
            const unsigned char *p = &rgba[(size_t(y) * 640 + size_t(x)) * 4];
            return sRGBA{p[0], p[1], p[2], 255};
        });
    }

    std::printf("%s: %d frames of each kind, presented; median (10th-90th percentile)\n",
                KWindow::getRenderer() == RENDERER_OPENGL ? "OpenGL" : "processor", rounds);
    for (const sKind &kind : kinds) {
        std::printf("  %-22s elapsed %6.2f ms (%.2f-%.2f)  processor %6.2f ms (%.2f-%.2f)\n", kind.name,
                    Percentile(kind.wall, 0.5), Percentile(kind.wall, 0.1), Percentile(kind.wall, 0.9),
                    Percentile(kind.cpu, 0.5), Percentile(kind.cpu, 0.1), Percentile(kind.cpu, 0.9));
    }
    // The ratio of each pair of frames drawn back to back, then their median and spread.
    std::vector<double> wallRatio, cpuRatio;
    for (size_t i = 0; i < kinds[0].wall.size(); ++i) {
        wallRatio.push_back(kinds[1].wall[i] / kinds[0].wall[i]);
        cpuRatio.push_back(kinds[1].cpu[i] / kinds[0].cpu[i]);
    }
    std::printf("match frame / full-screen quad: elapsed %.2f (%.2f-%.2f), processor %.2f (%.2f-%.2f)\n",
                Percentile(wallRatio, 0.5), Percentile(wallRatio, 0.1), Percentile(wallRatio, 0.9),
                Percentile(cpuRatio, 0.5), Percentile(cpuRatio, 0.1), Percentile(cpuRatio, 0.9));
    return 0;
}
