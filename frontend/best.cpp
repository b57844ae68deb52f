/*
 * Shows the best results against the computer as a table per game mode, and announces a result
 * just beaten. KeepBestResults installs a callback that files each finished match under the
 * current difficulty. AnnounceNewBests then takes what that produced and runs its own short frame
 * loop, while DoTheBestResults loads the table from disk and browses it in a CSubScreen loop. The
 * two screens share the mode captions and difficulty names but keep their state in locals.
 */
#include "frontend/best.h"

#include <cmath>
#include <string>

#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/results.h"
#include "frontend/settings.h"
#include "frontend/subscreen.h"
#include "frontend/text.h"
#include "kit/KInput.h"
#include "kit/KWindow.h"
#include "match/game.h"

namespace {

// The game mode captions of the pre-game screen, rows 8 to 10 of the menu table.
constexpr int kModeCaptionRow = 8;
constexpr int32_t kCaptionY = 180;
// Left edges of the captions, in game mode order; the same values serve for drawing and for the
// press test.
constexpr int32_t kCaptionX[kResultModes] = {54, 274, 446};
const char *const kDifficulties[kResultDifficulties] = {"EASY", "MEDIUM", "HARD"};
const char *const kDash = "\xE2\x80\x94";

// "2026-12-21" as "21 DEC 2026".
std::string ShownDate(const std::string &date) {
    static const char *const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Characters 5 and 6 are the month: "12" gives 12 and months[11], "DEC". std::stoi also drops
    // a leading zero, so "07" gives 7. The text must be a full date, since std::stoi throws on
    // text without digits.
    const int month = std::stoi(date.substr(5, 2));
    return std::to_string(std::stoi(date.substr(8, 2))) + " " + months[month - 1] + " " + date.substr(0, 4);
}

// One result in its column: the value large, its day small below; a dash for none.
void DisplayBest(const sBest &best, const std::string &value, int32_t centreX, int32_t y) {
    // Zero counts as no result, and returning here also leaves its date unparsed.
    if (!best.value) {
        DisplayTextCentred(kDash, centreX, y, TEXT_LARGE, 0.6f);
        return;
    }
    DisplayTextCentred(value.c_str(), centreX, y, TEXT_LARGE);
    DisplayTextCentred(ShownDate(best.date).c_str(), centreX, y + 28, TEXT_SMALL, 0.85f);
}

void DisplayModeCaption(int32_t mode, int32_t x, int32_t y, float alpha) {
    DisplayItemFaded(menuMain[kModeCaptionRow + mode], x, y, alpha);
}

} // namespace

void KeepBestResults() {
    // The difficulty is read when the match result arrives, not when the callback is installed.
    gTakeMatchResult = [](int32_t gameType, int32_t level, int32_t score) {
        // The day of the match's local date and time.
        TakeMatchResult(gameType, completeSettings.difficulty, level, score, LocalDate().substr(0, 10));
    };
}

void DoTheBestResults() {
    const sBestResults table = LoadBestResults(BestResultsPath());
    CSubScreen screen;
    sFocus focus; // the keys' one item: the back button
    // A game mode outside the table opens on the first one. Browsing changes only this local, not
    // gGameMode.
    int32_t mode = gGameMode >= 0 && gGameMode < kResultModes ? gGameMode : 0;
    while (screen.BeginFrame()) {
        const int32_t s = gDecaloScroll;
        FollowPointer(focus);
        bool back = false;
        switch (ReadNavigation()) {
        case NAV_LEFT:
            // Adding kResultModes first keeps the remainder from going negative: with three modes,
            // left from 0 gives (0 + 3 - 1) % 3 = 2.
            mode = (mode + kResultModes - 1) % kResultModes;
            PlayClickSound();
            break;
        case NAV_RIGHT:
            mode = (mode + 1) % kResultModes;
            PlayClickSound();
            break;
        case NAV_UP:
        case NAV_DOWN: StepFocus(focus, 1, 1); break;
        case NAV_CHOOSE: back = IsFocused(focus, 0); break;
        case NAV_BACK: back = true; break;
        default: break;
        }
        DisplayTextCentred("BEST RESULTS", 320 + s, 124, TEXT_LARGE);
        DisplayTextCentred("ALONE AGAINST THE COMPUTER", 320 + s, 152, TEXT_SMALL, 0.85f);
        // A press on a game's caption shows its table, as on the pre-game screen.
        const int32_t mx = KInput::getMouseX() - 8, my = KInput::getMouseY() - 4;
        for (int32_t m = 0; m < kResultModes; ++m) {
            // A copy, so that placing the caption leaves the shared menu table as it was.
            smenus caption = menuMain[kModeCaptionRow + m];
            caption.dx = kCaptionX[m];
            caption.dy = kCaptionY;
            // The button state is a level, not an edge; m != mode makes a held button switch and
            // click once only.
            if (m != mode && !screen.Leaving() && MenuButtonDown() && IsInside(caption, mx, my)) {
                mode = m;
                PlayClickSound();
            }
            DisplayModeCaption(m, kCaptionX[m] + s, m == mode ? kCaptionY : kCaptionY + 1, m == mode ? 1.0f : 0.5f);
        }
        DisplayTextCentred("LEVEL", 320 + s, 224, TEXT_SMALL, 0.85f);
        DisplayTextCentred("SCORE", 500 + s, 224, TEXT_SMALL, 0.85f);
        for (int32_t d = 0; d < kResultDifficulties; ++d) {
            // Rows start at 248, 308 and 368, and each date sits 28 below its value.
            const int32_t y = 248 + d * 60;
            const sBestEntry &e = table.entries[mode][d];
            DisplayText(kDifficulties[d], 50 + s, y, TEXT_LARGE);
            DisplayBest(e.level, std::to_string(e.level.value), 320 + s, y);
            DisplayBest(e.score, std::to_string(e.score.value), 500 + s, y);
        }
        if (!screen.EndFrame(IsFocused(focus, 0), back)) return;
    }
}

void AnnounceNewBests() {
    const sNewBests news = TakeNewBests();
    if (!news.news) return;
    IgnoreHeldButton();
    ForgetHeldNavigation();
    PlayScrollSound();
    // A few seconds, or until a click or a key once it has shown for a moment.
    constexpr int32_t kShortest = 40, kLongest = 280;
    bool wasDown = false;
    for (int32_t frame = 0; frame < kLongest; ++frame) {
        DisplayBackground();
        DisplayLogo();
        const float pulse = 1.0f + 0.06f * std::sin(static_cast<float>(frame) * 0.12f);
        DisplayTextCentred("NEW BEST!", 320, 150, TEXT_LARGE, 1.0f, 1.4f * pulse);
        const smenus &caption = menuMain[kModeCaptionRow + news.gameMode];
        // Captions are drawn from their left edge, so half the width is taken off to centre them
        // on 320.
        DisplayModeCaption(news.gameMode, 320 - (caption.x2 - caption.x1) / 2, 196, 1.0f);
        DisplayTextCentred(kDifficulties[news.difficulty], 320, 232, TEXT_SMALL, 0.85f);
        const std::string level = "LEVEL " + std::to_string(news.level);
        const std::string score = std::to_string(news.score) + " POINTS";
        const bool newLevel = news.news & NEWBEST_LEVEL, newScore = news.news & NEWBEST_SCORE;
        DisplayTextCentred(level.c_str(), 320, 268, TEXT_LARGE, newLevel ? 1.0f : 0.55f, newLevel ? pulse : 1.0f);
        DisplayTextCentred(score.c_str(), 320, 306, TEXT_LARGE, newScore ? 1.0f : 0.55f, newScore ? pulse : 1.0f);
        DisplayTextCentred("CLICK OR PRESS ENTER", 320, 372, TEXT_SMALL, 0.7f);
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        const bool down = MenuButtonDown();
        // Read on every frame, so a press in the first 40 frames is used up rather than closing
        // the screen later. At 14 ms a frame those last 560 ms, and the whole screen at most about
        // 3.9 seconds.
        const bool pressed = ReadNavigation() != NAV_NONE || (down && !wasDown);
        wasDown = down;
        if ((pressed && frame >= kShortest) || KWindow::isQuit()) break;
    }
    // The press that closed this screen must not also act on the next one.
    IgnoreHeldButton();
    ForgetHeldNavigation();
}
