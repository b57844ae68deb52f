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

// The game mode captions of the pre-game screen, rows 8 to 10 of the menu table;
// the scenery arrows of the options screen, rows 6 and 7.
constexpr int kModeCaptionRow = 8;
constexpr int kPreviousArrow = 6, kNextArrow = 7;
const char *const kDifficulties[kResultDifficulties] = {"EASY", "MEDIUM", "HARD", "EXPERT"};
const char *const kDash = "\xE2\x80\x94";

// The game's table is chosen above the table, one game at a time between two arrows,
// so that no game's caption stands over a column.
constexpr int32_t kSelectorTop = 172;
constexpr int32_t kPreviousX = 180, kNextX = 421;
// The table: the difficulties on the left, a column for the level and one for the score.
constexpr int32_t kHeadingsY = 224;
// Four difficulties in rows between the headings and the note.
constexpr int32_t kFirstRowY = 244, kRowPitch = 38;
constexpr int32_t kDifficultyX = 48, kLevelX = 330, kScoreX = 505;
constexpr int32_t kNoteY = 396;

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

// The smallest group that vanishes in a game mode as the player has it now; 0 in
// the mode that has none.
int32_t GroupOf(int32_t gameMode) {
    if (gameMode == 0) return completeSettings.moxelMoxel;
    if (gameMode == 2) return completeSettings.moxelWater;
    return 0;
}

bool IsDefaultGroup(int32_t gameMode, int32_t group) {
    return group == 0 || (gameMode == 0 && group == kDefaultGroupBlob) ||
           (gameMode == 2 && group == kDefaultGroupWater);
}

// One result in its column: the value large, its day small below, with the group
// size it was made with where that was not the game's own; a dash for none.
void DisplayBest(const sBest &best, const std::string &value, int32_t mode, int32_t centreX, int32_t y) {
    if (!best.value) {
        DisplayTextCentred(kDash, centreX, y, TEXT_LARGE, 0.6f);
        return;
    }
    DisplayTextCentred(value.c_str(), centreX, y, TEXT_LARGE);
    std::string day = ShownDate(best.date);
    if (!IsDefaultGroup(mode, best.group)) day += " \xC2\xB7 GROUPS OF " + std::to_string(best.group);
    DisplayTextCentred(day.c_str(), centreX, y + 28, TEXT_SMALL, 0.85f);
}

void DisplayModeCaption(int32_t mode, int32_t x, int32_t y, float alpha) {
    DisplayItemFaded(menuMain[kModeCaptionRow + mode], x, y, alpha);
}

// The chosen game between its arrows, which swell under the pointer; the step a
// press on an arrow asks for (-1, +1), or 0.
int32_t DisplayGameSelector(int32_t mode, smenus arrows[2], bool answers, bool pressed) {
    const int32_t s = gDecaloScroll;
    const smenus &caption = menuMain[kModeCaptionRow + mode];
    const int32_t arrowHeight = menuMain[kPreviousArrow].y2 - menuMain[kPreviousArrow].y1;
    DisplayModeCaption(mode, 320 - (caption.x2 - caption.x1) / 2 + s,
                       kSelectorTop + (arrowHeight - (caption.y2 - caption.y1)) / 2, 1.0f);
    const int32_t mx = KInput::getMouseX() - 8, my = KInput::getMouseY() - 4;
    int32_t step = 0;
    for (int i = 0; i < 2; ++i) {
        smenus &arrow = arrows[i];
        const float sine = arrow.sine;
        arrow = menuMain[i == 0 ? kPreviousArrow : kNextArrow];
        arrow.sine = sine;
        arrow.dx = i == 0 ? kPreviousX : kNextX;
        arrow.dy = kSelectorTop;
        const bool inside = answers && IsInside(arrow, mx, my);
        AdvanceHover(arrow, inside && PointerShown());
        if (inside && pressed) step = i == 0 ? -1 : 1;
        DisplayHovered(arrow, arrow.dx + s, arrow.dy);
    }
    return step;
}

} // namespace

void KeepBestResults() {
    gTakeMatchResult = [](int32_t gameType, int32_t level, int32_t score) {
        // The day of the match's local date and time.
        TakeMatchResult(gameType, completeSettings.difficulty, level, score, LocalDate().substr(0, 10),
                        GroupOf(gameType));
    };
}

void DoTheBestResults() {
    const sBestResults table = LoadBestResults(BestResultsPath());
    CSubScreen screen;
    sFocus focus; // the keys' one item: the back button
    smenus arrows[2] = {};
    bool wasDown = true;
    int32_t mode = gGameMode >= 0 && gGameMode < kResultModes ? gGameMode : 0;
    while (screen.BeginFrame()) {
        const int32_t s = gDecaloScroll;
        FollowPointer(focus);
        bool back = false;
        int32_t step = 0;
        switch (ReadNavigation()) {
        case NAV_LEFT: step = -1; break;
        case NAV_RIGHT: step = 1; break;
        case NAV_UP:
        case NAV_DOWN: StepFocus(focus, 1, 1); break;
        case NAV_CHOOSE: back = IsFocused(focus, 0); break;
        case NAV_BACK: back = true; break;
        default: break;
        }
        DisplayTextCentred("BEST RESULTS", 320 + s, 124, TEXT_LARGE);
        DisplayTextCentred("ALONE AGAINST THE COMPUTER", 320 + s, 152, TEXT_SMALL, 0.85f);
        const bool down = MenuButtonDown();
        const int32_t pressedStep = DisplayGameSelector(mode, arrows, !screen.Leaving() && s == 0, down && !wasDown);
        wasDown = down;
        if (pressedStep) step = pressedStep;
        if (step && !screen.Leaving()) {
            mode = (mode + step + kResultModes) % kResultModes;
            PlayClickSound();
        }
        DisplayTextCentred("LEVEL", kLevelX + s, kHeadingsY, TEXT_SMALL, 0.85f);
        DisplayTextCentred("SCORE", kScoreX + s, kHeadingsY, TEXT_SMALL, 0.85f);
        for (int32_t d = 0; d < kResultDifficulties; ++d) {
            const int32_t y = kFirstRowY + d * kRowPitch;
            const sBestEntry &e = table.entries[mode][d];
            DisplayText(kDifficulties[d], kDifficultyX + s, y, TEXT_LARGE);
            DisplayBest(e.level, std::to_string(e.level.value), mode, kLevelX + s, y);
            DisplayBest(e.score, std::to_string(e.score.value), mode, kScoreX + s, y);
        }
        if (LastMatchLeftNoResult())
            DisplayTextCentred("YOUR LAST MATCH LEFT NO RESULT: A SET MUST BE WON TO COUNT", 320 + s, kNoteY,
                               TEXT_SMALL, 0.85f);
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
