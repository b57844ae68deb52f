#include "frontend/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frontend/bindings.h"
#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/text.h"
#include "kit/KInput.h"
#include "kit/KPad.h"
#include "kit/KWindow.h"

namespace {

// The rows as the screen lists them, and the move each one binds.
constexpr int kRows = MOVE_COUNT;
// Screen order, not ENUM_MOVE order: TURN BACK is shown second although it is the last move.
// kRowName must list its rows in this same order.
const ENUM_MOVE kRowMove[kRows] = {MOVE_TURN, MOVE_TURN_BACK, MOVE_LEFT, MOVE_RIGHT, MOVE_DOWN};
const char *const kRowName[kRows] = {"TURN", "TURN BACK", "LEFT", "RIGHT", "DOWN"};

// Four columns of cells: player 1's keys and pad, player 2's keys and pad.
constexpr int kColumns = 4;
const int32_t kColumnCentre[kColumns] = {215, 320, 445, 550};
const int32_t kColumnWidth[kColumns] = {112, 92, 112, 92};
// Columns 0 and 1 belong to player 0, columns 2 and 3 to player 1; the odd ones are pads.
int PlayerOf(int column) { return column / 2; }
bool IsPadColumn(int column) { return column % 2 == 1; }

constexpr int32_t kFirstRowY = 188;
constexpr int32_t kRowStep = 23;
constexpr int32_t kCellHeight = 20;
// Under the keys, each player's handling: a cell per player, centred under
// the player's two columns.
enum ENUM_HANDLING_ROW { ROW_DELAY, ROW_STEP, ROW_KICK, ROW_WARNING, ROW_PRESET, kHandlingRows };
const char *const kHandlingName[kHandlingRows] = {"REPEAT DELAY", "QUICK STEP", "WALL KICK", "GARBAGE WARNING",
                                                  "HANDLING"};
constexpr int32_t kFirstHandlingY = 304;
constexpr int32_t kHandlingStep = 19;
const int32_t kPlayerCentre[2] = {267, 497};
constexpr int32_t kPlayerWidth = 220;
constexpr int32_t kAloneY = 402;
constexpr int32_t kDefaultsY = 436;
constexpr int32_t kMessageY = kAloneY;
constexpr int32_t kLabelX = 24;
// The items' hot spots sit 8 left of and 10 above the pointer, as the main buttons'.
constexpr int32_t kPointerX = 8;
constexpr int32_t kPointerY = 10;
// A refusal stays on screen this many frames.
constexpr int32_t kWordFrames = 150;

// The items the keys move through: the cells row by row, the handling rows
// (player 1's then player 2's on each), whose keys play alone, Defaults and
// the back button.
constexpr int kCells = kRows * kColumns;
constexpr int kFirstHandlingItem = kCells;
constexpr int kAloneItem = kCells + 2 * kHandlingRows;
constexpr int kDefaultsItem = kAloneItem + 1;
constexpr int kBackItem = kAloneItem + 2;
constexpr int kItems = kAloneItem + 3;
int HandlingItem(int row, int player) { return kFirstHandlingItem + row * 2 + player; }
bool IsHandlingItem(int item) { return item >= kFirstHandlingItem && item < kAloneItem; }
int HandlingRowOf(int item) { return (item - kFirstHandlingItem) / 2; }
int HandlingPlayerOf(int item) { return (item - kFirstHandlingItem) % 2; }
// The player whose handling the keys last moved through, for Up from below.
int gHandlingPlayer = 0;

sFocus gFocus;
// The back button's entry is not laid out or tested here; DoTheBackButton handles that item.
smenus gItems[kItems];

// Waiting for a key or button for one cell, or not (-1).
int gCapturing = -1;
// State at the previous frame, so that a capture reacts to a new press and not to something held.
bool gKeyWasDown[kKeyCount];
bool gButtonWasDown[kPadButtonCount];
// The word shown in a cell after a refusal, and the line under the table.
int gWordCell = -1;
const char *gWord = "";
int32_t gWordFrames = 0;
std::string gMessage;
bool gWasDown = false;

void LayOutItems() {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int32_t w = kColumnWidth[column];
            gItems[row * kColumns + column] = {
                0, 0, 0, w, kCellHeight, kColumnCentre[column] - w / 2, kFirstRowY + row * kRowStep - 3, 0.0f};
        }
    for (int row = 0; row < kHandlingRows; ++row)
        for (int p = 0; p < 2; ++p)
            gItems[HandlingItem(row, p)] = {0,
                                            0,
                                            0,
                                            kPlayerWidth,
                                            kHandlingStep - 1,
                                            kPlayerCentre[p] - kPlayerWidth / 2,
                                            kFirstHandlingY + row * kHandlingStep - 3,
                                            0.0f};
    gItems[kAloneItem] = {0, 0, 0, 300, kCellHeight, 170, kAloneY - 3, 0.0f};
    gItems[kDefaultsItem] = {0, 0, 0, 160, kCellHeight + 6, 240, kDefaultsY - 3, 0.0f};
}

// A row's choices in order; a value written by hand outside them steps from the
// nearest end.
int32_t StepThrough(int32_t at, int32_t count, int32_t step) {
    if (at < 0) return step > 0 ? 0 : count - 1;
    return std::clamp(at + step, 0, count - 1);
}

int32_t DelayIndex(const sPlayerHandling &h) {
    for (int i = 0; i < kRepeatDelayChoices; ++i)
        if (kRepeatDelays[i] == h.repeatDelayMs) return i;
    return -1;
}

// The quick step's choices: the slide, then a step repeating every 1 to 6 frames.
int32_t StepIndex(const sPlayerHandling &h) { return h.quickStep ? h.stepFrames : 0; }

int32_t PresetIndex(const sPlayerHandling &h) {
    const ENUM_PRESET preset = PresetOf(h);
    return preset == PRESET_OWN ? -1 : preset;
}

// Left or right on a player's handling row; true when it changed.
bool StepHandling(int row, int player, int32_t step) {
    sPlayerHandling &h = gControls.handling[player];
    const sPlayerHandling before = h;
    switch (row) {
    case ROW_DELAY: h.repeatDelayMs = kRepeatDelays[StepThrough(DelayIndex(h), kRepeatDelayChoices, step)]; break;
    case ROW_STEP: {
        const int32_t at = StepThrough(StepIndex(h), HANDLING_MAX_STEP_FRAMES + 1, step);
        h.quickStep = at > 0;
        if (at > 0) h.stepFrames = at;
        break;
    }
    case ROW_KICK: h.wallKick = step > 0; break;
    case ROW_WARNING: h.garbageWarning = step > 0; break;
    case ROW_PRESET: h = PresetHandling(static_cast<ENUM_PRESET>(StepThrough(PresetIndex(h), PRESET_OWN, step))); break;
    default: break;
    }
    if (h == before) return false;
    PlayClickSound();
    return true;
}

void StepAlone(int32_t step) {
    const int32_t next = std::clamp(gControls.alone + step, 0, 1);
    if (next == gControls.alone) return;
    gControls.alone = next;
    PlayClickSound();
}

std::string HandlingText(int row, int player) {
    const sPlayerHandling &h = gControls.handling[player];
    constexpr int32_t kFrameMs = 14;
    switch (row) {
    case ROW_DELAY: return h.repeatDelayMs == 0 ? "OFF" : std::to_string(h.repeatDelayMs) + " MS";
    case ROW_STEP: return h.quickStep ? "STEP EVERY " + std::to_string(h.stepFrames * kFrameMs) + " MS" : "SLIDE";
    case ROW_KICK: return h.wallKick ? "ON" : "OFF";
    case ROW_WARNING: return h.garbageWarning ? "ON" : "OFF";
    case ROW_PRESET: {
        static const char *const names[] = {"DESIGN", "MODERN", "YOUR OWN"};
        return names[PresetOf(h)];
    }
    default: return "";
    }
}

// A pad button on its row: the d-pad or the stick pushed the row's own way is
// named without the way, which the row already says.
std::string ButtonLabel(EPadButton button, ENUM_MOVE move) {
    const bool sameWay = (move == MOVE_LEFT && (button == PAD_DPAD_LEFT || button == PAD_STICK_LEFT)) ||
                         (move == MOVE_RIGHT && (button == PAD_DPAD_RIGHT || button == PAD_STICK_RIGHT)) ||
                         (move == MOVE_DOWN && (button == PAD_DPAD_DOWN || button == PAD_STICK_DOWN));
    // Relies on the stick directions coming after the d-pad ones in EPadButton.
    if (sameWay) return button >= PAD_STICK_UP ? "STICK" : "D-PAD";
    return PadButtonLabel(button);
}

// The cell number holds both coordinates: cell 6 is row 6 / 4 = 1 and column 6 % 4 = 2, so TURN
// BACK on player 2's keys.
std::string CellText(int cell) {
    const int column = cell % kColumns;
    const ENUM_MOVE move = kRowMove[cell / kColumns];
    const sMoveBinding &b = gControls.players[PlayerOf(column)][move];
    const bool pad = IsPadColumn(column);
    std::string out;
    for (uint8_t p : pad ? b.buttons : b.keys) {
        if (p == kUnbound) continue;
        if (!out.empty()) out += " / ";
        out +=
            pad ? ButtonLabel(static_cast<EPadButton>(p), move) : KInput::getKeyName(static_cast<EKeyboardLayout>(p));
    }
    return out.empty() ? "-" : out;
}

std::string CellTitle(int cell) {
    const int column = cell % kColumns;
    return std::string("PLAYER ") + std::to_string(PlayerOf(column) + 1) + " " + kRowName[cell / kColumns];
}

// Only the pointer to word is kept, so it must outlive the display; the callers pass literals. The
// message shares the word's countdown.
void ShowWord(int cell, const char *word, const std::string &message) {
    gWordCell = cell;
    gWord = word;
    gWordFrames = kWordFrames;
    gMessage = message;
}

void StartCapture(int cell) {
    PlayClickSound();
    gCapturing = cell;
    gWordFrames = 0;
    // Records what is already down, so the Enter that chose the cell is not taken as its new key.
    for (int k = 0; k < kKeyCount; ++k) gKeyWasDown[k] = KInput::isPressed(static_cast<EKeyboardLayout>(k));
    const int pad = PlayerOf(cell % kColumns);
    for (int b = 0; b < kPadButtonCount; ++b) gButtonWasDown[b] = KPad::isPressed(pad, static_cast<EPadButton>(b));
    const bool padCell = IsPadColumn(cell % kColumns);
    gMessage = CellTitle(cell) + (padCell ? ": PRESS A BUTTON ON PAD " + std::to_string(pad + 1) : ": PRESS A KEY") +
               ", ESCAPE CANCELS";
    // ReadCapture recognises this message by its first word, PLUG, so the two must change
    // together.
    if (padCell && !KPad::isConnected(pad)) gMessage = "PLUG IN PAD " + std::to_string(pad + 1) + ", ESCAPE CANCELS";
}

void EndCapture() {
    gCapturing = -1;
    // The key just bound may still be down, and must not go on to move the focus.
    ForgetHeldNavigation();
}

// The first key or button newly down this frame, for the cell waiting for one.
void ReadCapture() {
    const int cell = gCapturing;
    const int column = cell % kColumns;
    const int player = PlayerOf(column);
    const ENUM_MOVE move = kRowMove[cell / kColumns];
    const bool padCell = IsPadColumn(column);
    int key = -1;
    // Runs through all keys even after a find, so each previous state stays current. If several go
    // down in one frame, the lowest number wins.
    for (int k = 0; k < kKeyCount; ++k) {
        const bool down = KInput::isPressed(static_cast<EKeyboardLayout>(k));
        if (down && !gKeyWasDown[k] && key < 0) key = k;
        gKeyWasDown[k] = down;
    }
    int button = -1;
    for (int b = 0; b < kPadButtonCount; ++b) {
        const bool down = KPad::isPressed(player, static_cast<EPadButton>(b));
        if (down && !gButtonWasDown[b] && button < 0) button = b;
        gButtonWasDown[b] = down;
    }
    // Tested before any binding, so Escape and the pad's Back cancel in key cells and pad cells
    // alike.
    if (key == K_VK_ESCAPE || button == PAD_BACK) {
        gMessage.clear();
        EndCapture();
        return;
    }
    // Once the pad is plugged in, the capture starts again to replace the message and record that
    // pad's buttons.
    if (padCell && KPad::isConnected(player) && gMessage.rfind("PLUG", 0) == 0) StartCapture(cell);
    if (!padCell && key >= 0) {
        const EKeyboardLayout k = static_cast<EKeyboardLayout>(key);
        const std::string name = KInput::getKeyName(k);
        switch (BindKey(gControls, player, move, k)) {
        case BIND_DONE: gMessage.clear(); break;
        // Players count from 0 here, so 2 - player is the other one's number on screen: 2 for
        // player 0, 1 for player 1.
        case BIND_TAKEN: ShowWord(cell, "TAKEN", name + " IS PLAYER " + std::to_string(2 - player) + "'S KEY"); break;
        case BIND_RESERVED: ShowWord(cell, "KEPT", "ESCAPE AND P BELONG TO THE MATCH"); break;
        }
        // A refusal ends the capture as well; the cell must be chosen again for another try.
        EndCapture();
    } else if (padCell && button >= 0) {
        if (BindButton(gControls, player, move, static_cast<EPadButton>(button)) == BIND_RESERVED)
            ShowWord(cell, "KEPT", "START AND BACK BELONG TO THE MATCH");
        else
            gMessage.clear();
        EndCapture();
    }
}

void MoveFocus(ENUM_NAV nav) {
    int &i = gFocus.index;
    if (i == kNoFocus) {
        i = 0;
        return;
    }
    const bool inCells = i < kCells;
    if (IsHandlingItem(i)) gHandlingPlayer = HandlingPlayerOf(i);
    switch (nav) {
    case NAV_UP:
        if (inCells)
            i = i >= kColumns ? i - kColumns : kBackItem;
        else if (IsHandlingItem(i))
            i = HandlingRowOf(i) == 0 ? kCells - kColumns + 2 * HandlingPlayerOf(i) : i - 2;
        else if (i == kAloneItem)
            i = HandlingItem(kHandlingRows - 1, gHandlingPlayer);
        else
            i -= 1;
        break;
    case NAV_DOWN:
        if (inCells)
            i = i + kColumns < kCells ? i + kColumns : HandlingItem(0, PlayerOf(i % kColumns));
        else if (IsHandlingItem(i))
            i = HandlingRowOf(i) + 1 < kHandlingRows ? i + 2 : kAloneItem;
        else if (i == kBackItem)
            i = 0;
        else
            i += 1;
        break;
    case NAV_LEFT:
    case NAV_RIGHT: {
        const int step = nav == NAV_LEFT ? -1 : 1;
        if (inCells)
            i = i / kColumns * kColumns + (i % kColumns + step + kColumns) % kColumns;
        else if (IsHandlingItem(i))
            StepHandling(HandlingRowOf(i), HandlingPlayerOf(i), step);
        else if (i == kAloneItem)
            StepAlone(step);
        else
            i = i == kDefaultsItem ? kBackItem : kDefaultsItem;
        break;
    }
    default: break;
    }
}

// Defaults gives back the game's own key sets; the handling and whose keys play
// alone have rows of their own and stay.
void RestoreDefaultKeys() {
    const sControls kept = gControls;
    gControls = DefaultControls();
    for (int p = 0; p < 2; ++p) gControls.handling[p] = kept.handling[p];
    gControls.alone = kept.alone;
    PlayClickSound();
}

// The keys and pads of this frame; true when they press the back button.
bool ReadKeys() {
    FollowPointer(gFocus);
    if (gCapturing >= 0) {
        ReadCapture();
        return false;
    }
    const ENUM_NAV nav = ReadNavigation();
    if (gDecaloScroll != 0) return false;
    switch (nav) {
    case NAV_UP:
    case NAV_DOWN:
    case NAV_LEFT:
    case NAV_RIGHT: MoveFocus(nav); break;
    case NAV_CHOOSE:
        if (gFocus.index == kNoFocus)
            MoveFocus(nav);
        else if (gFocus.index < kCells)
            StartCapture(gFocus.index);
        else if (IsHandlingItem(gFocus.index))
            StepHandling(HandlingRowOf(gFocus.index), HandlingPlayerOf(gFocus.index), 1) ||
                StepHandling(HandlingRowOf(gFocus.index), HandlingPlayerOf(gFocus.index), -1);
        else if (gFocus.index == kAloneItem)
            StepAlone(gControls.alone == 0 ? 1 : -1);
        else if (gFocus.index == kDefaultsItem)
            RestoreDefaultKeys();
        else if (gFocus.index == kBackItem)
            return true;
        break;
    case NAV_BACK: return true;
    default: break;
    }
    return false;
}

// A press of the left button on a cell, a handling row (its left half steps
// back, its right half on), the alone row or Defaults.
void ReadMouse() {
    const int32_t x = KInput::getMouseX() - kPointerX;
    const int32_t y = KInput::getMouseY() - kPointerY;
    const bool down = MenuButtonDown();
    const bool pressed = down && !gWasDown;
    gWasDown = down;
    for (int i = 0; i < kBackItem; ++i) {
        smenus &item = gItems[i];
        const bool inside = gDecaloScroll == 0 && IsInside(item, x, y);
        AdvanceHover(item, (inside && PointerShown()) || IsFocused(gFocus, i) || gCapturing == i);
        if (!inside || !pressed || gCapturing >= 0) continue;
        const int32_t step = x < item.dx + (item.x2 - item.x1) / 2 ? -1 : 1;
        if (i < kCells) StartCapture(i);
        if (IsHandlingItem(i)) StepHandling(HandlingRowOf(i), HandlingPlayerOf(i), step);
        if (i == kAloneItem) StepAlone(step);
        if (i == kDefaultsItem) RestoreDefaultKeys();
    }
}

float Zoom(const smenus &item) { return item.sine == 0.0f ? 1.0f : HoverZoom(item); }

// Text centred in a box, shrunk to fit it.
void DisplayFitted(const std::string &text, int32_t centreX, int32_t y, int32_t width, float alpha, float zoom) {
    const int32_t w = TextWidth(text.c_str(), TEXT_SMALL);
    // Only ever shrinks: text 115 wide in a 92 cell is drawn at 0.8. The hover zoom multiplies
    // that, so a swollen text may pass the width a little.
    const float fit = w > width ? static_cast<float>(width) / static_cast<float>(w) : 1.0f;
    DisplayTextCentred(text.c_str(), centreX, y, TEXT_SMALL, alpha, fit * zoom);
}

// Marks either side of the text of the cell the keys or the pointer are on,
// fading in and out with its swell, since a line of small text swells only a little.
void DisplayMarks(const smenus &item, const std::string &text, int32_t centreX, int32_t y, int32_t width) {
    if (item.sine == 0.0f) return;
    const float alpha = std::min(1.0f, item.sine * 2.0f);
    // Limited to the cell width because DisplayFitted shrinks longer text to it; the marks stand
    // 10 beyond the edge.
    const int32_t half = std::min(TextWidth(text.c_str(), TEXT_SMALL), width) / 2 + 10;
    DisplayTextCentred(">", centreX - half, y, TEXT_SMALL, alpha);
    DisplayTextCentred("<", centreX + half, y, TEXT_SMALL, alpha);
}

// A row of choices: its value, with the arrows that step it bright while the keys
// or the pointer are on it and faint otherwise.
void DisplayChoice(const smenus &item, const std::string &value, int32_t centreX, int32_t y, int32_t width) {
    const float zoom = Zoom(item);
    DisplayFitted(value, centreX, y, width, 1.0f, zoom);
    const float shown = static_cast<float>(std::min(TextWidth(value.c_str(), TEXT_SMALL), width)) * zoom;
    const int32_t half = static_cast<int32_t>(shown / 2.0f) + 14;
    const float alpha = 0.3f + 0.7f * std::min(1.0f, item.sine * 2.0f);
    DisplayTextCentred("<", centreX - half, y, TEXT_SMALL, alpha, zoom);
    DisplayTextCentred(">", centreX + half, y, TEXT_SMALL, alpha, zoom);
}

void DisplayScreen(int32_t frame) {
    const int32_t s = gDecaloScroll;
    DisplayTextCentred("CONTROLS", 320 + s, 125, TEXT_LARGE);
    // The keys that play alone say so over their column.
    for (int p = 0; p < 2; ++p) {
        const std::string head =
            std::string("PLAYER ") + (p ? "2" : "1") + (gControls.alone == p ? ", ALSO ALONE" : "");
        DisplayTextCentred(head.c_str(), kPlayerCentre[p] + s, 148, TEXT_SMALL);
    }
    for (int column = 0; column < kColumns; ++column)
        DisplayTextCentred(IsPadColumn(column) ? (PlayerOf(column) == 0 ? "PAD 1" : "PAD 2") : "KEYS",
                           kColumnCentre[column] + s, 166, TEXT_SMALL, 0.6f);

    // A waiting cell blinks; a refused one shows its word.
    const float blink = 0.55f + 0.45f * std::cos(static_cast<float>(frame) * 0.2f);
    for (int row = 0; row < kRows; ++row) {
        const int32_t y = kFirstRowY + row * kRowStep;
        DisplayText(kRowName[row], kLabelX + s, y, TEXT_SMALL);
        for (int column = 0; column < kColumns; ++column) {
            const int cell = row * kColumns + column;
            const int32_t cx = kColumnCentre[column] + s;
            const float zoom = Zoom(gItems[cell]);
            std::string text = CellText(cell);
            float alpha = 1.0f;
            if (cell == gCapturing) {
                text = "PRESS...";
                alpha = blink;
            } else if (cell == gWordCell && gWordFrames > 0) {
                text = gWord;
                alpha = 0.75f + 0.25f * blink;
            }
            DisplayFitted(text, cx, y, kColumnWidth[column], alpha, zoom);
            DisplayMarks(gItems[cell], text, cx, y, kColumnWidth[column]);
        }
    }

    for (int row = 0; row < kHandlingRows; ++row) {
        const int32_t y = kFirstHandlingY + row * kHandlingStep;
        DisplayText(kHandlingName[row], kLabelX + s, y, TEXT_SMALL, row == ROW_PRESET ? 1.0f : 0.8f);
        for (int p = 0; p < 2; ++p) {
            const smenus &item = gItems[HandlingItem(row, p)];
            DisplayChoice(item, HandlingText(row, p), kPlayerCentre[p] + s, y, kPlayerWidth - 40);
        }
    }
    // The line of whose keys play alone gives way to a wait's or a refusal's words.
    if (!gMessage.empty() && (gCapturing >= 0 || gWordFrames > 0)) {
        DisplayFitted(gMessage, 320 + s, kMessageY, 600, 1.0f, 1.0f);
    } else {
        DisplayText("ALONE", kLabelX + s, kAloneY, TEXT_SMALL);
        DisplayChoice(gItems[kAloneItem], std::string("PLAYER ") + (gControls.alone ? "2" : "1") + "'S KEYS, PAD 1",
                      320 + s, kAloneY, 260);
    }
    DisplayTextCentred("DEFAULTS", 320 + s, kDefaultsY, TEXT_LARGE, 1.0f, Zoom(gItems[kDefaultsItem]));
    if (IsFocused(gFocus, kDefaultsItem) && s == 0) {
        const int32_t half = TextWidth("DEFAULTS", TEXT_LARGE) / 2;
        DisplayFocusMarks(320 - half, kDefaultsY, 320 + half, kDefaultsY + TextHeight(TEXT_LARGE));
    }
    if (gWordFrames > 0) --gWordFrames;
}

} // namespace

void DoTheControls() {
    IgnoreHeldButton();
    LayOutItems();
    gCapturing = -1;
    gWordFrames = 0;
    gMessage.clear();
    gWasDown = true;
    // The options give way at once and the table slides in from the right.
    SlideInFromTheRight(true);
    for (int32_t frame = 0;; ++frame) {
        gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
        const bool back = ReadKeys();
        ReadMouse();
        DisplayBackground();
        DisplayLogo();
        DisplayScreen(frame);
        // The back button stays where the options left it; only the table slides out.
        if (DoTheBackButton(IsFocused(gFocus, kBackItem), back) && gDecaloSpeed <= 0) {
            gDecaloSpeed = 20;
            PlayScrollSound();
        }
        if (gDecaloScroll > 640) {
            gDecaloScroll = 640;
            gDecaloSpeed = -20;
            SaveControls();
            return;
        }
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) {
            SaveControls();
            return;
        }
    }
}
