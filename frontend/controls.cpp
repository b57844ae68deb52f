/*
 * Runs the controls screen: a table of moves against each player's keys and pad, with the repeat
 * delay, Defaults and a back button below. DoTheControls loops over frames, letting ReadKeys and
 * then ReadMouse act before DisplayScreen draws. Choosing a cell starts a capture, and later
 * frames go to ReadCapture until a key or button arrives or the player cancels. Edits go straight
 * into gControls, while the file is written on the way out. Focus, capture, refusal word and
 * message are shared through file-level variables.
 */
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

constexpr int32_t kFirstRowY = 204;
constexpr int32_t kRowStep = 30;
constexpr int32_t kCellHeight = 22;
constexpr int32_t kDelayY = 358;
constexpr int32_t kDefaultsY = 390;
constexpr int32_t kMessageY = 422;
constexpr int32_t kNoteY = 446;
constexpr int32_t kLabelX = 24;
// The items' hot spots sit 8 left of and 10 above the pointer, as the main buttons'.
constexpr int32_t kPointerX = 8;
constexpr int32_t kPointerY = 10;
// A refusal stays on screen this many frames.
constexpr int32_t kWordFrames = 150;

// The items the keys move through: the cells row by row, then the delay,
// Defaults and the back button.
constexpr int kCells = kRows * kColumns;
// With 5 rows of 4 the cells are items 0 to 19, the delay 20, Defaults 21 and back 22. MoveFocus
// steps through them by number, so their order here is their order on screen.
constexpr int kDelayItem = kCells;
constexpr int kDefaultsItem = kCells + 1;
constexpr int kBackItem = kCells + 2;
constexpr int kItems = kCells + 3;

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
            // Each box starts 3 above its text; the first is at 215 - 56 = 159 across and 201
            // down. Boxes are laid out for the table at rest.
            gItems[row * kColumns + column] = {
                0, 0, 0, w, kCellHeight, kColumnCentre[column] - w / 2, kFirstRowY + row * kRowStep - 3, 0.0f};
        }
    gItems[kDelayItem] = {0, 0, 0, 200, kCellHeight, 230, kDelayY - 3, 0.0f};
    gItems[kDefaultsItem] = {0, 0, 0, 160, kCellHeight + 6, 240, kDefaultsY - 3, 0.0f};
}

// Gives -1 for a delay typed into the file that the screen does not offer, such as 200.
int32_t DelayIndex() {
    for (int i = 0; i < kRepeatDelayChoices; ++i)
        if (kRepeatDelays[i] == gControls.repeatDelayMs) return i;
    return -1;
}

void StepDelay(int32_t step) {
    const int32_t at = DelayIndex();
    int32_t next = at + step;
    // A delay written by hand outside the choices goes to the nearest end.
    if (at < 0) next = step > 0 ? 0 : kRepeatDelayChoices - 1;
    // The choices do not wrap. A step right from 170 gives 230, and one more is clamped back to
    // 230 and returns below without a click.
    next = std::clamp(next, 0, kRepeatDelayChoices - 1);
    if (next == at) return;
    gControls.repeatDelayMs = kRepeatDelays[next];
    PlayClickSound();
}

std::string DelayText() {
    if (gControls.repeatDelayMs == 0) return "OFF";
    return std::to_string(gControls.repeatDelayMs) + " MS";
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
    // With nothing focused, the first press only shows the focus on the first cell.
    if (i == kNoFocus) {
        i = 0;
        return;
    }
    const bool inCells = i < kCells;
    switch (nav) {
    case NAV_UP:
        // From the top row up leads to the back button; from the delay it leads to cell 16, the
        // first of the last row. Back and Defaults go up by one.
        if (inCells)
            i = i >= kColumns ? i - kColumns : kBackItem;
        else if (i == kDelayItem)
            i = kCells - kColumns;
        else
            i -= 1;
        break;
    case NAV_DOWN:
        if (inCells)
            i = i + kColumns < kCells ? i + kColumns : kDelayItem;
        else if (i == kBackItem)
            i = 0;
        else
            i += 1;
        break;
    case NAV_LEFT:
    case NAV_RIGHT: {
        const int step = nav == NAV_LEFT ? -1 : 1;
        // Wraps within the row: left from cell 4 gives 4 + (0 - 1 + 4) % 4 = 7.
        if (inCells)
            i = i / kColumns * kColumns + (i % kColumns + step + kColumns) % kColumns;
        else if (i == kDelayItem)
            StepDelay(step);
        else
            i = i == kDefaultsItem ? kBackItem : kDefaultsItem;
        break;
    }
    default: break;
    }
}

// The keys and pads of this frame; true when they press the back button.
bool ReadKeys() {
    FollowPointer(gFocus);
    // During a capture the navigation is not read at all, so arrows and Enter can be bound like
    // other keys.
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
        else if (gFocus.index == kDefaultsItem) {
            // DefaultControls also resets the delay to 0, so the player's choice is carried
            // across.
            const int32_t delay = gControls.repeatDelayMs;
            gControls = DefaultControls();
            gControls.repeatDelayMs = delay;
            PlayClickSound();
        } else if (gFocus.index == kBackItem)
            return true;
        break;
    case NAV_BACK: return true;
    default: break;
    }
    return false;
}

// A press of the left button on a cell, the delay or Defaults.
void ReadMouse() {
    const int32_t x = KInput::getMouseX() - kPointerX;
    const int32_t y = KInput::getMouseY() - kPointerY;
    const bool down = MenuButtonDown();
    const bool pressed = down && !gWasDown;
    gWasDown = down;
    for (int i = 0; i < kBackItem; ++i) {
        smenus &item = gItems[i];
        // The boxes do not move with the scroll, so they are tested only once the table is at
        // rest.
        const bool inside = gDecaloScroll == 0 && IsInside(item, x, y);
        AdvanceHover(item, inside || IsFocused(gFocus, i) || gCapturing == i);
        // A click does nothing during a capture. StartCapture sets gCapturing, so later items in
        // this same pass are skipped too.
        if (!inside || !pressed || gCapturing >= 0) continue;
        if (i < kCells) StartCapture(i);
        // The left half of the box lowers the delay and the right half raises it. The split is at
        // 230 + 100 = 330, where the value is centred.
        if (i == kDelayItem) StepDelay(x < item.dx + (item.x2 - item.x1) / 2 ? -1 : 1);
        if (i == kDefaultsItem) {
            const int32_t delay = gControls.repeatDelayMs;
            gControls = DefaultControls();
            gControls.repeatDelayMs = delay;
            PlayClickSound();
        }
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

void DisplayScreen(int32_t frame) {
    const int32_t s = gDecaloScroll;
    DisplayTextCentred("CONTROLS", 320 + s, 128, TEXT_LARGE);
    DisplayTextCentred("PLAYER 1", 267 + s, 160, TEXT_SMALL);
    DisplayTextCentred("PLAYER 2", 497 + s, 160, TEXT_SMALL);
    for (int column = 0; column < kColumns; ++column)
        DisplayTextCentred(IsPadColumn(column) ? (PlayerOf(column) == 0 ? "PAD 1" : "PAD 2") : "KEYS",
                           kColumnCentre[column] + s, 180, TEXT_SMALL, 0.6f);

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
            // Tested first, so a waiting cell shows its prompt even if it was the one last
            // refused.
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

    DisplayText("REPEAT DELAY", kLabelX + s, kDelayY, TEXT_SMALL);
    DisplayTextCentred(("<  " + DelayText() + "  >").c_str(), 330 + s, kDelayY, TEXT_SMALL, 1.0f,
                       Zoom(gItems[kDelayItem]));
    DisplayTextCentred("DEFAULTS", 320 + s, kDefaultsY, TEXT_LARGE, 1.0f, Zoom(gItems[kDefaultsItem]));
    // The message is not cleared when the countdown ends; it is just no longer drawn.
    if (!gMessage.empty() && (gCapturing >= 0 || gWordFrames > 0))
        DisplayFitted(gMessage, 320 + s, kMessageY, 600, 1.0f, 1.0f);
    DisplayTextCentred("ALONE: PLAYER 2'S KEYS AND PAD 1", 360 + s, kNoteY, TEXT_SMALL, 0.6f);
    // Counted down once per drawn frame, so 150 frames at 14 ms last about 2.1 seconds.
    if (gWordFrames > 0) --gWordFrames;
}

} // namespace

void DoTheControls() {
    IgnoreHeldButton();
    ForgetHeldNavigation();
    LayOutItems();
    gCapturing = -1;
    gWordFrames = 0;
    gMessage.clear();
    // Starts as pressed, so the click that opened this screen does not also act on a cell.
    gWasDown = true;
    // The options give way at once and the table slides in from the right.
    gDecaloScroll = 640;
    gDecaloSpeed = -20;
    PlayScrollSound();
    for (int32_t frame = 0;; ++frame) {
        // Moves 20 a frame: 32 frames bring the table from 640 to 0, where the limit holds it.
        // Done before the input is read, so items respond on the very frame the table comes to
        // rest.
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
            // Leaves the shared scroll at the right edge and moving inwards, the same state this
            // screen itself started from.
            gDecaloScroll = 640;
            gDecaloSpeed = -20;
            SaveControls();
            return;
        }
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        // Closing the window skips the slide out, so the bindings are saved here as well.
        if (KWindow::isQuit()) {
            SaveControls();
            return;
        }
    }
}
