#include "frontend/replays.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/text.h"
#include "kit/KInput.h"
#include "kit/KWindow.h"
#include "match/replay.h"

namespace {

// Under the logo, which bobs down to y 125.
constexpr int32_t kHeadingY = 128;
constexpr int32_t kColumnsY = 164;
constexpr int32_t kFirstRowY = 186;
constexpr int32_t kRowPitch = 23;
constexpr int32_t kFooterY = 424;
// The keys of a replay playing, between the back button and the year.
constexpr int32_t kHintX = 330, kHintY = 450;
// A row answers the pointer from a little above its letters to the next row.
constexpr int32_t kRowLeft = 16, kRowRight = 624, kRowAbove = 4;
// The page arrows sit either side of the page counter, in the gap between
// the background's critters.
constexpr int32_t kPagesX = 315;
constexpr int32_t kUpArrowX = 241, kDownArrowX = 369;

struct sColumn {
    const char *heading;
    int32_t x;
};
constexpr int kColumnCount = 6;
const sColumn kColumns[kColumnCount] = {{"DATE", 24},    {"MODE", 178},  {"PLAYERS", 250},
                                        {"ROUNDS", 398}, {"SCORE", 468}, {"TIME", 568}};

// The screen's state from one frame to the next.
struct sReplaysScreen {
    std::vector<sReplayEntry> entries;
    int32_t first = 0; // the entry on the top row
    sFocus focus;      // over the entries, then the back button
    smenus rows[kReplayRows] = {};
    smenus up = {}, down = {};
    bool wasDown = false;
    std::string message; // why the last choice could not be played
    bool listed = false; // every file of the folder read
};

// Time a frame gives to reading replay files: a folder of many is read over a few
// frames, the screen sliding in meanwhile.
constexpr int32_t kListingMsPerFrame = 5;

int32_t RowY(int32_t slot) { return kFirstRowY + slot * kRowPitch; }

int32_t LastFirst(const sReplaysScreen &s) { return std::max(0, static_cast<int32_t>(s.entries.size()) - kReplayRows); }

int32_t BackFocus(const sReplaysScreen &s) { return static_cast<int32_t>(s.entries.size()); }

// The list is longer than a page and no message takes the page counter's place.
bool Paged(const sReplaysScreen &s) { return s.message.empty() && BackFocus(s) > kReplayRows; }
bool CanScrollUp(const sReplaysScreen &s) { return Paged(s) && s.first > 0; }
bool CanScrollDown(const sReplaysScreen &s) { return Paged(s) && s.first < LastFirst(s); }

// Keeps the focused entry on screen.
void ScrollToFocus(sReplaysScreen &s) {
    const int32_t f = s.focus.index;
    if (f < 0 || f >= BackFocus(s)) return;
    if (f < s.first) s.first = f;
    if (f >= s.first + kReplayRows) s.first = f - kReplayRows + 1;
}

void Scroll(sReplaysScreen &s, int32_t rows) {
    const int32_t first = std::clamp(s.first + rows, 0, LastFirst(s));
    if (first == s.first) return;
    PlayClickSound();
    s.first = first;
}

// A hot spot over a line of text, for the hover swell of the frame's items.
smenus TextSpot(int32_t x, int32_t y, int32_t width, int32_t height, float sine) {
    return {0, 0, 0, width, height, x, y, sine};
}

void DrawArrow(const char *glyph, smenus &spot, bool shown) {
    if (!shown) {
        spot.sine = 0.0f;
        return;
    }
    DisplayTextCentred(glyph, spot.dx + (spot.x2 - spot.x1) / 2 + gDecaloScroll, spot.dy, TEXT_LARGE, 1.0f,
                       HoverZoom(spot));
}

// One line of the list, each column swelling about its own centre, by half as
// much as a caption so that neighbours stay apart.
void DrawRow(const sReplayLine &line, int32_t y, float zoom, float alpha) {
    const std::string *texts[kColumnCount] = {&line.date,   &line.mode,  &line.players,
                                              &line.rounds, &line.score, &line.time};
    const float rowZoom = 1.0f + (zoom - 1.0f) / 2.0f;
    for (int c = 0; c < kColumnCount; ++c) {
        const int32_t centre = kColumns[c].x + TextWidth(texts[c]->c_str(), TEXT_SMALL) / 2;
        DisplayTextCentred(texts[c]->c_str(), centre + gDecaloScroll, y, TEXT_SMALL, alpha, rowZoom);
    }
}

void DrawList(sReplaysScreen &s) {
    DisplayTextCentred("REPLAYS", 320 + gDecaloScroll, kHeadingY, TEXT_LARGE);
    if (s.entries.empty() && !s.listed) {
        DisplayTextCentred("READING THE REPLAYS", 320 + gDecaloScroll, 230, TEXT_LARGE, 0.8f);
    } else if (s.entries.empty()) {
        DisplayTextCentred("NO REPLAYS YET", 320 + gDecaloScroll, 230, TEXT_LARGE);
        DisplayTextCentred("EVERY MATCH OF TEN SECONDS OR MORE IS KEPT HERE TO WATCH AGAIN", 320 + gDecaloScroll, 270,
                           TEXT_SMALL, 0.8f);
    } else {
        for (const sColumn &column : kColumns)
            DisplayText(column.heading, column.x + gDecaloScroll, kColumnsY, TEXT_SMALL, 0.6f);
        for (int32_t slot = 0; slot < kReplayRows; ++slot) {
            const int32_t index = s.first + slot;
            if (index >= static_cast<int32_t>(s.entries.size())) break;
            const bool lit = s.rows[slot].sine != 0.0f;
            DrawRow(DescribeReplay(s.entries[static_cast<size_t>(index)]), RowY(slot), HoverZoom(s.rows[slot]),
                    lit ? 1.0f : 0.85f);
            if (IsFocused(s.focus, index) && gDecaloScroll == 0)
                DisplayFocusMarks(kRowLeft, RowY(slot), kRowRight, RowY(slot) + TextHeight(TEXT_SMALL), 2);
        }
    }
    if (!s.entries.empty())
        DisplayTextCentred("WATCHING: P PAUSE \xC2\xB7 F FASTER \xC2\xB7 ESC STOP", kHintX + gDecaloScroll, kHintY,
                           TEXT_SMALL, 0.7f);
    DrawArrow("\xE2\x86\x91", s.up, CanScrollUp(s));
    DrawArrow("\xE2\x86\x93", s.down, CanScrollDown(s));

    char footer[64] = "";
    if (!s.message.empty()) {
        DisplayTextCentred(s.message.c_str(), 320 + gDecaloScroll, kFooterY, TEXT_SMALL);
    } else if (Paged(s)) {
        std::snprintf(footer, sizeof footer, "%d\xE2\x80\x93%d OF %d", static_cast<int>(s.first + 1),
                      static_cast<int>(std::min<size_t>(static_cast<size_t>(s.first + kReplayRows), s.entries.size())),
                      static_cast<int>(s.entries.size()));
        DisplayTextCentred(footer, kPagesX + gDecaloScroll, kFooterY, TEXT_SMALL, 0.7f);
    }
}

// What the player did this frame.
struct sReplaysChoice {
    int32_t play = -1; // the entry to play
    bool back = false;
};

sReplaysChoice ReadKeys(sReplaysScreen &s, bool atRest) {
    FollowPointer(s.focus);
    const ENUM_NAV nav = ReadNavigation();
    sReplaysChoice choice;
    if (!atRest) return choice;
    const int32_t count = BackFocus(s) + 1;
    const bool onEntry = s.focus.index >= 0 && s.focus.index < BackFocus(s);
    switch (nav) {
    case NAV_UP: StepFocus(s.focus, count, -1); break;
    case NAV_DOWN: StepFocus(s.focus, count, 1); break;
    // Left and right turn a page.
    case NAV_LEFT:
    case NAV_RIGHT:
        if (onEntry) {
            const int32_t step = nav == NAV_LEFT ? -kReplayRows : kReplayRows;
            s.focus.index = std::clamp(s.focus.index + step, 0, BackFocus(s) - 1);
        } else {
            Scroll(s, nav == NAV_LEFT ? -kReplayRows : kReplayRows);
        }
        break;
    case NAV_CHOOSE:
        if (onEntry)
            choice.play = s.focus.index;
        else if (s.focus.index == BackFocus(s))
            choice.back = true;
        else
            StepFocus(s.focus, count, 0);
        break;
    case NAV_BACK: choice.back = true; break;
    default: break;
    }
    ScrollToFocus(s);
    return choice;
}

// The pointer over the rows and the arrows: hover swells, and a press on a
// row plays it, on an arrow turns a page.
int32_t ReadPointer(sReplaysScreen &s, bool atRest) {
    const int32_t x = KInput::getMouseX() - 8;
    const int32_t y = KInput::getMouseY() - 14;
    const bool down = MenuButtonDown();
    const bool pressed = down && !s.wasDown && atRest;
    s.wasDown = down;
    int32_t play = -1;
    for (int32_t slot = 0; slot < kReplayRows; ++slot) {
        smenus &row = s.rows[slot];
        const int32_t index = s.first + slot;
        row = TextSpot(kRowLeft, RowY(slot) - kRowAbove, kRowRight - kRowLeft, kRowPitch - 1, row.sine);
        const bool present = index < BackFocus(s);
        const bool inside = present && atRest && IsInside(row, x, y);
        AdvanceHover(row, (inside && PointerShown()) || (present && IsFocused(s.focus, index)));
        if (inside && pressed) play = index;
    }
    const int32_t arrowTop = kFooterY - (TextHeight(TEXT_LARGE) - TextHeight(TEXT_SMALL)) / 2;
    s.up = TextSpot(kUpArrowX, arrowTop, 20, TextHeight(TEXT_LARGE), s.up.sine);
    s.down = TextSpot(kDownArrowX, arrowTop, 20, TextHeight(TEXT_LARGE), s.down.sine);
    for (smenus *arrow : {&s.up, &s.down}) {
        const bool shown = arrow == &s.up ? CanScrollUp(s) : CanScrollDown(s);
        const bool inside = shown && atRest && IsInside(*arrow, x, y);
        AdvanceHover(*arrow, inside && PointerShown());
        if (inside && pressed) Scroll(s, arrow == &s.up ? -kReplayRows : kReplayRows);
    }
    return play;
}

// The next files of the folder, when some are still unread.
void ReadTheList(sReplaysScreen &s) {
    if (s.listed) return;
    s.listed = ListMoreReplays(kListingMsPerFrame);
    s.entries = ListedReplays();
    s.first = std::min(s.first, LastFirst(s));
    if (s.focus.index > BackFocus(s)) s.focus.index = BackFocus(s);
}

// Plays an entry as a match plays, with the menu's pictures freed meanwhile,
// then slides the list in again.
void Play(sReplaysScreen &s, int32_t index) {
    PlayClickSound();
    const std::string path = s.entries[static_cast<size_t>(index)].path;
    FreeGraphics();
    std::string why;
    const bool played = DoTheReplay(path.c_str(), &why);
    LoadGraphics();
    s.message = played ? std::string() : why;
    EnterSubScreen();
    s.wasDown = KInput::getLeftButtonState();
}

} // namespace

sReplayLine DescribeReplay(const sReplayEntry &entry) {
    static const char *const kModes[3] = {"BLOBS", "FOOD", "WATER"};
    sReplayLine line;
    // To the minute: "2026-12-21 14:05".
    line.date = entry.date.substr(0, 16);
    line.mode = entry.gameType >= 0 && entry.gameType < 3 ? kModes[entry.gameType] : "?";
    char text[64];
    if (entry.nbPlayers == 2)
        std::snprintf(text, sizeof text, "2 PLAYERS");
    else
        std::snprintf(text, sizeof text, "1 PLAYER \xC2\xB7 LEVEL %d", static_cast<int>(entry.level));
    line.players = text;
    std::snprintf(text, sizeof text, "%d - %d", static_cast<int>(entry.roundsWon[0]),
                  static_cast<int>(entry.roundsWon[1]));
    line.rounds = text;
    std::snprintf(text, sizeof text, "%d - %d", static_cast<int>(entry.score[0]), static_cast<int>(entry.score[1]));
    line.score = text;
    // Frames of 14 ms, as minutes and seconds.
    const int64_t seconds = entry.frames * 14 / 1000;
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    line.time = text;
    return line;
}

void DoTheReplays() {
    sReplaysScreen s;
    // What was read on an earlier visit is kept: only new or changed files are read.
    StartListingReplays();
    ReadTheList(s);
    EnterSubScreen();
    s.wasDown = KInput::getLeftButtonState();
    bool leaving = false;
    for (;;) {
        if (SlideSubScreen()) return;
        const bool atRest = gDecaloScroll == 0 && !leaving;
        ReadTheList(s);
        const sReplaysChoice keys = ReadKeys(s, atRest);
        const int32_t clicked = ReadPointer(s, atRest);
        DisplayBackground();
        DisplayLogo();
        DrawList(s);
        const bool backFocused = IsFocused(s.focus, BackFocus(s));
        if (!leaving && DoTheBackButton(backFocused, keys.back)) {
            leaving = true;
            LeaveSubScreen();
        } else if (leaving) {
            // The back button stays for the screen this one returns to.
            DisplayBackButton();
        }
        const int32_t play = keys.play >= 0 ? keys.play : clicked;
        if (play >= 0 && !leaving) {
            Play(s, play);
            if (KWindow::isQuit()) return;
            continue;
        }
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) return;
    }
}
