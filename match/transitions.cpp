#include "match/transitions.h"

#include "board/render.h"
#include "frontend/settings.h"
#include "kit/KGraphic.h"
#include "kit/KSound.h"
#include "kit/KWindow.h"
#include "match/game.h"
#include "match/music.h"
#include "match/panel.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/scenery.h"

namespace {

constexpr float kGlassAlpha = 0.4f;
constexpr int32_t kFramesPerCount = 52;

// Clears to the current clear colour.
void Clear() { KGraphic::setWorldView(0, 0, 0, 1.0f, true); }

void DrawWhole(KGraphic *picture, float alpha) {
    if (picture) picture->blitAlphaRectFx(0, 0, 640, 480, 0, 0, 0.0f, 1.0f, alpha);
}

void DrawScores() {
    DisplayNumberFromRight(player[0].AddScore(0), 242, 445);
    DisplayNumberFromRight(player[1].AddScore(0), 600, 445);
}

// The first layers of both glass animations: the tiles and the wells' water, without
// the wells' critters.
void DrawGlassSceneBack() {
    KGraphic::setDefaultWorldView();
    TileBackground();
    player[0].DrawWater(surf_bitmapMain, 20);
    player[1].DrawWater(surf_bitmapMain, 380);
}

} // namespace

void FadeToBlack() {
    KGraphic *last = new KGraphic;
    last->grabBackBuffer();
    KGraphic::setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (float alpha = 1.0f; alpha > 0.0f; alpha -= 0.05f) {
        // The way into a match already hears Escape; the way out goes on to its end.
        ReadLeaveKeys();
        Clear();
        DrawWhole(last, alpha);
        KWindow::flipBackBuffer(true);
    }
    Clear();
    KWindow::flipBackBuffer(true);
    delete last;
}

// The screen is cleared to black, the colour FadeToBlack leaves.
void FadeAreYouReady(bool inout) {
    const auto frame = [](int32_t hundredths) {
        if (ReadLeaveKeys()) return;
        Clear();
        if (surf_bitmapMain)
            surf_bitmapMain->blitAlphaRectFx(645, 585, 834, 641, 225, 150, 0.0f, 1.0f,
                                             static_cast<float>(hundredths) * 0.01f);
        KWindow::flipBackBuffer(true);
    };
    if (inout) {
        // The music fades by 4 % of its starting volume a frame, silent by the 25th.
        float volume = static_cast<float>(7 * completeSettings.volZik);
        const float step = volume * 0.04f;
        for (int32_t a = 0; a <= 100; a += 4) {
            volume -= step;
            if (volume <= 0.0f) volume = 0.0f;
            if (snd_theMusic) snd_theMusic->setGlobalVolumes(static_cast<int32_t>(volume), -1);
            frame(a);
        }
    } else {
        for (int32_t a = 100; a >= 0; a -= 4) frame(a);
    }
}

void FadeBlackToSurface(KGraphic *surface) {
    KGraphic::setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (float f = 0.0f; f < 1.0f; f += 0.025f) {
        if (ReadLeaveKeys()) return;
        Clear();
        DrawWhole(surface, f);
        DrawGlass(0, kGlassAlpha * f);
        KWindow::flipBackBuffer(true);
    }
    Clear();
    if (surface) surface->blitRect(0, 0, 640, 480, 0, 0);
    DrawGlass(0, kGlassAlpha);
    KWindow::flipBackBuffer(true);
}

// The sheet's lower edge rises 2 pixels a frame while the count runs 3, 2, 1, "go",
// 52 frames a step; a match being left only lets the rule steps run.
void DoTheGlassEffect() {
    int32_t count = 3;
    int32_t timer = 0;
    if (snd_openGlass && !gLeavingMatch) {
        snd_openGlass->playSample();
        snd_openGlass->setVolume(completeSettings.volSfx);
    }
    for (int32_t y = 0; y < 420; y += 2) {
        GlassOpeningFrame();
        if (ReadLeaveKeys()) continue;
        DrawGlassSceneBack();
        DrawGlass(static_cast<float>(y), kGlassAlpha);
        timer += 1;
        if (timer == kFramesPerCount) {
            count -= 1;
            timer = 0;
        }
        DrawPanelScreen(true);
        player[0].DisplayNumber(count, 20, timer);
        player[1].DisplayNumber(count, 380, timer);
        DisplayPlayerInfo();
        DisplayLevelNumber();
        DisplayShadow();
        DisplayStars();
        DrawScores();
        KWindow::flipBackBuffer(true);
    }
}

// The sheet falls under gravity and bounces off the wells' floor at half its speed
// until an impact leaves it too slow to rise; that last frame is drawn (the continue
// prompt shows it) but not presented. The stars and the win and lose signs go on
// meanwhile. A match being left only lets the sheet fall.
void DropTheGlass() {
    sGlassDrop drop;
    for (;;) {
        GlassClosingFrame();
        const bool resting = drop.Step();
        if (ReadLeaveKeys()) {
            if (resting) return;
            continue;
        }
        DrawGlassSceneBack();
        player[0].DisplayWinLose(&player[1], 20);
        player[1].DisplayWinLose(&player[0], 380);
        DrawGlass(GLASS_FLOOR - drop.fallen, kGlassAlpha);
        DrawPanelScreen(true);
        DisplayPlayerInfo();
        DisplayLevelNumber();
        DrawScores();
        DisplayShadow();
        DisplayStars();
        if (resting) return;
        KWindow::flipBackBuffer(true);
    }
}
