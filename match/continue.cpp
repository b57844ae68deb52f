#include "match/continue.h"

#include "board/render.h"
#include "frontend/navigation.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KSound.h"
#include "kit/KWindow.h"
#include "match/game.h"
#include "match/music.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/scenery.h"

#include <cmath>

// The swell phases carry over from one prompt to the next.
smenus yesNo[2] = {
    {0, 838, 973, 918, 1012, 240, 250, 0.0f},
    {0, 940, 974, 998, 1012, 330, 250, 0.0f},
};

namespace {

constexpr int32_t kTimeOutFrames = 5000;

// The keys' focus on yes (0) or no (1), and the answer they chose this frame.
sFocus gContinueFocus;

int32_t ReadContinueKeys() {
    FollowPointer(gContinueFocus);
    switch (ReadNavigation()) {
    case NAV_LEFT:
    case NAV_UP: StepFocus(gContinueFocus, 2, -1); break;
    case NAV_RIGHT:
    case NAV_DOWN: StepFocus(gContinueFocus, 2, 1); break;
    case NAV_CHOOSE:
        if (gContinueFocus.index != kNoFocus) return gContinueFocus.index;
        StepFocus(gContinueFocus, 2, 0);
        break;
    case NAV_BACK: return 1;
    default: break;
    }
    return kNoFocus;
}

// Pieces of the panel picture: a dark veil stretched over the frozen match, and the
// time-left bar under the buttons, whose filling is cut to the share of time left.
constexpr float kVeil[4] = {1004, 424, 1012, 432};
constexpr float kBarFrame[4] = {886, 2, 1018, 18};
constexpr float kBarFill[4] = {889, 22, 1015, 32};
constexpr int16_t kBarX = 251, kBarY = 298;

// The keys' focus: a mark on the outer side of yes or no, clear of it swollen.
void DisplayAnswerMark() {
    const int32_t i = gContinueFocus.index;
    if (i != 0 && i != 1) return;
    const smenus &button = yesNo[i];
    const int32_t width = button.x2 - button.x1;
    const int32_t y = button.dy + (button.y2 - button.y1 - TextHeight(TEXT_LARGE)) / 2;
    if (i == 0)
        DisplayTextCentred(">", button.dx - width / 10 - 12, y, TEXT_LARGE);
    else
        DisplayTextCentred("<", button.dx + width + width / 10 + 12, y, TEXT_LARGE);
}

void DisplayTimeLeft(int32_t framesLeft) {
    surf_bitmapMain->blitAlphaRect(kBarFrame[0], kBarFrame[1], kBarFrame[2], kBarFrame[3], kBarX, kBarY);
    const float width = (kBarFill[2] - kBarFill[0]) * static_cast<float>(framesLeft) / kTimeOutFrames;
    if (width >= 1.0f)
        surf_bitmapMain->blitAlphaRect(kBarFill[0], kBarFill[1], kBarFill[0] + std::trunc(width), kBarFill[3],
                                       kBarX + 3, kBarY + 3);
}

} // namespace

bool DoTheContinueStuff() {
    if (player[0].IncreaseVictory(0) < 2 && player[1].IncreaseVictory(0) < 2) return false;
    bool goOn = false;
    // Escape during the round's end already answered no.
    if (!ReplayAnswersTheContinuePrompt(&goOn) && !gLeavingMatch) goOn = DisplayContinueYesNo();
    if (!goOn) {
        gFinished = true;
        return true;
    }
    ResetStarZoom();
    return false;
}

// The prompt ends on the first frame the left button is down: yes only if the pointer
// is on yes then. That frame is not shown.
bool DisplayContinueYesNo() {
    bool answer = false;
    KGraphic *frozen = new KGraphic;
    frozen->grabBackBuffer();
    RestartMusicAt(TUNE_CONTINUE);

    // The keys start on yes at every prompt, whatever the last one was answered.
    gContinueFocus.index = kNoFocus;
    ForgetHeldNavigation();
    for (int32_t frames = 1; frames <= kTimeOutFrames; ++frames) {
        const int32_t chosen = ReadContinueKeys();
        const bool down = KInput::getLeftButtonState();
        // The pointer's tip is 8 right of and 4 below its picture's corner.
        const int32_t x = KInput::getMouseX() - 8;
        const int32_t y = KInput::getMouseY() - 4;

        frozen->blitRect(0, 0, 640, 480, 0, 0);
        if (surf_bitmapMain) {
            surf_bitmapMain->stretchAlphaRect(kVeil[0], kVeil[1], kVeil[2], kVeil[3], 0, 0, 640, 480);
            surf_bitmapMain->blitAlphaRect(827, 916, 1020, 965, 220, 200);
            DisplayTimeLeft(kTimeOutFrames - frames);
        }
        for (int32_t i = 0; i < 2; ++i) {
            smenus &button = yesNo[i];
            const bool inside = IsInside(button, x, y);
            if ((inside && down) || chosen == i) {
                answer = i == 0;
                if (answer) {
                    // Going on clears the scores: the best results take the score reached so far.
                    if (gnbPlayers == 1 && gTakeMatchResult)
                        gTakeMatchResult(gGameMode, gCurrentLevel, player[0].AddScore(0));
                    PlayRandomTrack();
                }
            }
            AdvanceHover(button, (inside && PointerShown()) || IsFocused(gContinueFocus, i));
            if (surf_bitmapMain)
                surf_bitmapMain->blitAlphaRectFx(static_cast<float>(button.x1), static_cast<float>(button.y1),
                                                 static_cast<float>(button.x2), static_cast<float>(button.y2),
                                                 static_cast<int16_t>(button.dx), static_cast<int16_t>(button.dy), 0.0f,
                                                 HoverZoom(button), 1.0f);
        }
        if (down || chosen != kNoFocus) break;
        DisplayAnswerMark();
        if (surf_sprites && PointerShown())
            surf_sprites->blitAlphaRect(57, 670, 97, 712, static_cast<int16_t>(x), static_cast<int16_t>(y));
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) break;
    }

    delete frozen;
    ResetStarZoom();
    return answer;
}
