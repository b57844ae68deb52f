/*
 * Shows a set of illustrated rule pages and lets the player leaf through them with keys, pad or
 * pointer until they go back. The frame loop at the end owns the flow: it reads the input, works
 * out a page turn, then calls the current entry of a table of page functions. A page keeps no
 * state; it lays itself out afresh from the slide offset it is handed, so text and critters move
 * together as the screen slides. The critter sheet is shared through one file-level pointer, set
 * before the loop and cleared after it, and the drawing helper relies on that.
 */
#include "frontend/howtoplay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/bindings.h"
#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/subscreen.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"

namespace {

// The critters come from the match's sprite sheet, loaded for this screen only.
KGraphic *gSprites = nullptr;

// Sprite tiles: 42 by 39, 24 to a row; a critter is the 40 by 38 inside.
void DrawTile(int32_t tile, int32_t x, int32_t y, float zoom = 1.0f) {
    // Outside the run of DoTheHowToPlay the pointer is null, and then a tile is simply not drawn.
    if (!gSprites) return;
    // Remainder and quotient by 24 give column and row. Tile 104 is column 8, row 4, so its corner
    // is (336, 156) and the part copied runs from (337, 157) to (377, 195), which leaves out the
    // rim of the tile.
    const float l = static_cast<float>((tile % 24) * 42), t = static_cast<float>((tile / 24) * 39);
    gSprites->blitAlphaRectFx(l + 1, t + 1, l + 41, t + 39, static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f,
                              zoom, 1.0f);
}

// The first tile of each colour's critter of a kind.
constexpr int32_t kBlobs[5] = {104, 110, 117, 123, 130};
// Indexed by the same colour number as kBlobs, so entry c of both tables shows the same colour;
// PageGoal draws them side by side on that basis.
constexpr int32_t kDrops[5] = {0, 4, 8, 12, 16};
// These are base tiles to which a join offset is added: colour 3 joined on the right is 68 + 1 =
// 69. The last base breaks the step of 16, so the tiles can't be computed from the colour.
constexpr int32_t kSponges[5] = {20, 36, 52, 68, 205};
// An animal and the food it eats share an index here and in kFoods; PageFood pairs them by it, so
// both tables must keep the same order.
constexpr int32_t kAnimals[5] = {180, 185, 190, 195, 200};
constexpr int32_t kFoods[5] = {184, 189, 194, 199, 204};
constexpr int32_t kBlackBlob = 136, kSpikyBlack = 96, kLightning = 148, kScissors = 157, kBlackened = 100;
// Sponge shapes that join on the right, on both sides and on the left.
constexpr int32_t kJoinRight = 1, kJoinBoth = 5, kJoinLeft = 2;

// Text starts at 40 and may reach 600, which centres the column on 320, the middle the titles use.
constexpr int32_t kLeft = 40, kWidth = 560, kLineGap = 20;
// A critter's cell on a page.
constexpr int32_t kCell = 40, kRow = 38;

// Writes text in lines no wider than `width`, breaking between words; returns
// the y below the last line.
int32_t DisplayWrapped(const std::string &text, int32_t x, int32_t y, int32_t width) {
    // Words are gathered into line until the next one would make it too wide; only then is the
    // line drawn and the word carried over to start the next.
    std::string line;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // The test is skipped while the line is empty, so a single word wider than the limit goes
        // on a line of its own and sticks out, rather than being split or leaving a blank line
        // before it.
        if (!line.empty() && TextWidth(longer.c_str(), TEXT_SMALL) > width) {
            DisplayText(line.c_str(), x, y, TEXT_SMALL);
            y += kLineGap;
            line = word;
        } else {
            line = longer;
        }
        // Steps over the space. After the last word this lands one past the text's size, which
        // ends the loop.
        at = end + 1;
    }
    // The last line is still waiting when the loop ends. An empty text leaves nothing here, so
    // nothing is drawn and y comes back unchanged.
    if (!line.empty()) {
        DisplayText(line.c_str(), x, y, TEXT_SMALL);
        y += kLineGap;
    }
    return y;
}

void Title(const char *text, int32_t s) { DisplayTextCentred(text, 320 + s, 130, TEXT_LARGE); }

// Each paragraph starts from the y the one before returned, so a reworded text pushes down what
// follows, the row of critters included.
void PageGoal(int32_t s) {
    Title("HOW TO PLAY", s);
    int32_t y = DisplayWrapped("Pairs of critters drop into your well. Move each pair left and right, turn it and drop "
                               "it. Critters that belong together vanish when they touch; those above fall into the "
                               "gap, and every new match this sets off is one more step of a chain. Chains score and "
                               "attack your opponent.",
                               kLeft + s, 168, kWidth);
    y = DisplayWrapped("A pair that comes to rest above the top of your well loses the round.", kLeft + s, y + 6,
                       kWidth);
    y = DisplayWrapped("Every colour wears its own mark, so you never need colour alone:", kLeft + s, y + 6, kWidth);
    static const char *const marks[5] = {"HEART", "STAR", "LEAF", "DIAMOND", "MOON"};
    for (int c = 0; c < 5; ++c) {
        // A blob and a drop with 2 pixels between them are 82 wide, hence the label centred at x +
        // 41. The last pair starts at 70 + 4 * 108 = 502 and ends at 584, inside the column.
        const int32_t x = kLeft + 30 + c * 108 + s;
        DrawTile(kBlobs[c], x, y + 4);
        DrawTile(kDrops[c], x + 42, y + 4);
        DisplayTextCentred(marks[c], x + 41, y + 48, TEXT_SMALL);
    }
}

void PageBlobs(int32_t s) {
    Title("BLOBS", s);
    // A group of four, and the three attacks a chain sends.
    const int32_t x = kLeft + s, y = 170;
    // Offsets of 40 and 38 are the size of the drawn part of a tile, so the four blobs touch edge
    // to edge in a staggered group.
    DrawTile(kBlobs[3], x, y);
    DrawTile(kBlobs[3], x + 40, y);
    DrawTile(kBlobs[3], x + 40, y + 38);
    DrawTile(kBlobs[3], x + 80, y + 38);
    DisplayWrapped("Blobs of one colour that touch make a group; a group of the size chosen before the game "
                   "(2 to 5) vanishes.",
                   x + 140, y + 4, kWidth - 140);
    // The three rows stand at fixed heights and the y returned by the text is not used. The first
    // text starts at 174 with 20 a line, so four lines end at 254, above this row at 266; a fifth
    // would run into it.
    const int32_t y2 = y + 96;
    DrawTile(kBlackBlob, x, y2);
    DisplayWrapped("Chains send garbage: black critters that match nothing. Garbage vanishes when a critter right "
                   "next to it vanishes.",
                   x + 60, y2 + 2, kWidth - 60);
    // This row is at 340, and its text, from 342, has room for three lines before the page count
    // at 404.
    const int32_t y3 = y2 + 74;
    DrawTile(kScissors, x, y3);
    DrawTile(kLightning, x + 44, y3);
    DrawTile(kBlackened, x + 88, y3);
    DisplayWrapped("Now and then a chain sends scissors or lightning: they turn the highest critter of your "
                   "opponent's well black.",
                   x + 140, y3 + 2, kWidth - 140);
}

void PageFood(int32_t s) {
    Title("FOOD", s);
    int32_t y = DisplayWrapped("Feed each animal its own food: when an animal touches its food, side by side or one "
                               "above the other, both vanish. Two animals, or two foods, never match.",
                               kLeft + s, 168, kWidth);
    for (int c = 0; c < 5; ++c) {
        const int32_t x = kLeft + 12 + c * 112 + s;
        DrawTile(kAnimals[c], x, y + 10);
        DrawTile(kFoods[c], x + 44, y + 10);
    }
    // The critters begin 10 below the text and are 38 high, so they end at 48 and this leaves 18
    // clear before the garbage row.
    y += 66;
    DrawTile(kSpikyBlack, kLeft + s, y);
    DisplayWrapped("Chains send garbage only on Hard. It vanishes when a critter next to it vanishes.", kLeft + 60 + s,
                   y + 2, kWidth - 60);
}

void PageWater(int32_t s) {
    Title("WATER", s);
    const int32_t x = kLeft + s, y = 168;
    // With base 68 the three tiles are 69, 73 and 70. Placed 40 apart in this order their joined
    // sides meet, and they read as one strip of sponge.
    DrawTile(kSponges[3] + kJoinRight, x, y);
    DrawTile(kSponges[3] + kJoinBoth, x + 40, y);
    DrawTile(kSponges[3] + kJoinLeft, x + 80, y);
    DrawTile(kDrops[3], x + 124, y);
    const int32_t below =
        DisplayWrapped("Sponges soak up drops of their colour. A drop and the sponges of its colour joined "
                       "to it vanish once the group reaches the chosen size (2 to 5).",
                       x + 180, y, kWidth - 180);
    // The next paragraph must clear both the text beside the pictures and the pictures themselves,
    // which end at 206. Two lines of text end at 208, so 218 is taken; three end at 228 and win.
    DisplayWrapped("Chains pour water into your opponent's well: their whole stack floats up, and a critter "
                   "that floats out of the top of the screen loses the round. Your own chains let some of your "
                   "water drain away. No garbage falls in this game.",
                   x, std::max(below, y + 50) + 8, kWidth);
}

// A chain of three steps in a well three columns wide, a panel for each step: the
// well as that step's group goes (the pair has just landed in the first), then the
// well emptied. Rows top to bottom; 0 empty, else 1 + the blob's colour.
constexpr int32_t kChainRows = 4, kChainColumns = 3;
// The panels are written by hand and must follow from one another. In the first, the four 2s go;
// the 4 on the left falls two rows, and the middle and right columns fall one, which lines up four
// 4s in the second. When those go, the lone 1 drops onto the bottom row and completes the last
// four.
constexpr int8_t kChainSteps[4][kChainRows][kChainColumns] = {
    {{4, 1, 4}, {2, 4, 4}, {2, 2, 2}, {1, 1, 1}},
    {{0, 0, 0}, {0, 1, 4}, {4, 4, 4}, {1, 1, 1}},
    {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
};

void PageChains(int32_t s) {
    Title("CHAINS", s);
    const int32_t y = DisplayWrapped("The critters above a group that vanishes fall, and may make the next group: "
                                     "one pair sets off step after step, each worth more than the last. EXPERT plays "
                                     "this way.",
                                     kLeft + s, 160, kWidth);
    static const char *const labels[4] = {"STEP 1", "STEP 2", "STEP 3", "ALL GONE"};
    constexpr int32_t kPanelGap = 26;
    // Leaves room between the text and the wells for the step labels, which are drawn 22 above
    // this.
    const int32_t top = y + 26;
    for (int32_t panel = 0; panel < 4; ++panel) {
        // A panel takes 3 * 40 + 26 = 146, so the fourth starts at 478 and ends at 598, just
        // within the text column. A wider well or gap would overrun it.
        const int32_t x = kLeft + s + panel * (kChainColumns * kCell + kPanelGap);
        for (int32_t row = 0; row < kChainRows; ++row)
            for (int32_t column = 0; column < kChainColumns; ++column) {
                const int8_t cell = kChainSteps[panel][row][column];
                // Cells hold colour plus one, so 4 draws kBlobs[3]. Zero has to be skipped, as it
                // would index before the table.
                if (cell != 0) DrawTile(kBlobs[cell - 1], x + column * kCell, top + row * kRow);
            }
        DisplayTextCentred(labels[panel], x + kChainColumns * kCell / 2, top - 22, TEXT_SMALL);
    }
}

void PageRounds(int32_t s) {
    Title("ROUNDS AND LEVELS", s);
    int32_t y = DisplayWrapped("When a well overflows, both wells drain and the round goes to the other player, who "
                               "earns a star and takes the points the loser scored in that round. Two stars win a set.",
                               kLeft + s, 168, kWidth);
    y = DisplayWrapped("Alone against the computer, a won set takes you up a level: a fiercer opponent who plays "
                       "faster, and you keep your score. If the computer wins the set, CONTINUE? lets you try again "
                       "at the same level, the scores starting over.",
                       kLeft + s, y + 8, kWidth);
    DisplayWrapped("The difficulty sets how fast the computer plays from the first level on. BEST RESULTS keeps "
                   "your highest level and score for each game and difficulty.",
                   kLeft + s, y + 8, kWidth);
}

// A key's name on screen: arrows for the arrow keys, short words for the rest.
std::string KeyName(uint8_t key) {
    // Only names that need another form are listed; any other key is shown under the name
    // KeyFileName gives. The arrows are spelled as UTF-8 bytes.
    static const struct {
        const char *file, *shown;
    } names[] = {{"LEFT", "\xE2\x86\x90"}, {"RIGHT", "\xE2\x86\x92"}, {"UP", "\xE2\x86\x91"},
                 {"DOWN", "\xE2\x86\x93"}, {"L_SHIFT", "L SHIFT"},    {"R_SHIFT", "R SHIFT"},
                 {"L_CONTROL", "L CTRL"},  {"R_CONTROL", "R CTRL"},   {"RETURN", "ENTER"}};
    const char *file = KeyFileName(static_cast<EKeyboardLayout>(key));
    if (!file) return "?";
    for (const auto &n : names)
        if (std::string(file) == n.file) return n.shown;
    return file;
}

// A move's keys as the player set them, "L CTRL / L SHIFT"; a dash for none.
std::string Keys(const sMoveBinding &move) {
    std::string out;
    for (uint8_t k : move.keys) {
        // Empty slots are passed over before the separator is considered, so a move with only its
        // second slot set shows that key without a leading slash.
        if (k == kUnbound) continue;
        if (!out.empty()) out += " / ";
        out += KeyName(k);
    }
    return out.empty() ? "-" : out;
}

// The pad's first button for a move (the left stick repeats the d-pad).
std::string Button(const sMoveBinding &move) {
    for (uint8_t b : move.buttons)
        if (b != kUnbound) return PadButtonLabel(static_cast<EPadButton>(b));
    return "-";
}

// What a turn at a wall or the stack does under a handling.
const char *WallTurn(const sPlayerHandling &handling) {
    // These are sentence endings: PageKeys puts the place in front of them, so they start in lower
    // case and bring their own full stop.
    return handling.wallKick ? "a blocked turn moves a column away; press again at once for a half turn."
                             : "a turn that does not fit is refused.";
}

void PageKeys(int32_t s) {
    Title("KEYS", s);
    // Indexed by the move number, like the binding tables read below, so the order must match the
    // order of the moves. A move added without a name here would leave a null pointer in its
    // place.
    static const char *const moves[MOVE_COUNT] = {"TURN", "LEFT", "RIGHT", "DROP FASTER", "TURN BACK"};
    static const char *const heads[4] = {"ALONE", "LEFT WELL", "RIGHT WELL", "PAD"};
    const int32_t x = kLeft + s, columns[4] = {x + 120, x + 240, x + 370, x + 490};
    int32_t y = 162;
    for (int c = 0; c < 4; ++c) DisplayText(heads[c], columns[c], y, TEXT_SMALL, 0.8f);
    y += 24;
    // Alone, the player steers with the keys chosen to play alone; the first pad steers the left well.
    const int alone = gControls.alone;
    for (int m = 0; m < MOVE_COUNT; ++m, y += kLineGap) {
        DisplayText(moves[m], x, y, TEXT_SMALL);
        // This index is also a well's, so the first column repeats the keys of whichever well's
        // set is used to play alone.
        DisplayText(Keys(gControls.players[alone][m]).c_str(), columns[0], y, TEXT_SMALL);
        DisplayText(Keys(gControls.players[0][m]).c_str(), columns[1], y, TEXT_SMALL);
        DisplayText(Keys(gControls.players[1][m]).c_str(), columns[2], y, TEXT_SMALL);
        DisplayText(Button(gControls.players[0][m]).c_str(), columns[3], y, TEXT_SMALL);
    }
    y = DisplayWrapped("TURN turns the pair anticlockwise, TURN BACK clockwise.", x, y + 4, kWidth);
    // At a wall, under each well's handling: one line when both play alike.
    const sPlayerHandling *h = gControls.handling;
    if (h[0] == h[1]) {
        y = DisplayWrapped(std::string("At a wall or the stack ") + WallTurn(h[0]), x, y, kWidth);
    } else {
        const char *const wells[2][2] = {{"LEFT WELL", "ALONE AND LEFT WELL"}, {"RIGHT WELL", "ALONE AND RIGHT WELL"}};
        // The comparison serves as an index, 0 or 1, and picks the longer name for the well whose
        // keys are also used alone. With alone at 1 the lines begin LEFT WELL and ALONE AND RIGHT
        // WELL.
        for (int p = 0; p < 2; ++p)
            y = DisplayWrapped(std::string(wells[p][alone == p]) + " at a wall: " + WallTurn(h[p]), x, y, kWidth);
    }
    DisplayWrapped("P or a pad's START pauses and plays on; ESC or a pad's BACK leaves the match.", x, y, kWidth);
}

// The order here is the order of the pages. A function added to the table is reached and counted
// without further change, since kPageCount is taken from the table's size.
void (*const kPages[])(int32_t) = {PageGoal, PageBlobs, PageFood, PageWater, PageChains, PageRounds, PageKeys};
constexpr int32_t kPageCount = sizeof kPages / sizeof kPages[0];

// The scenery arrows of the options screen turn the pages here.
constexpr int kPreviousArrow = 6, kNextArrow = 7;
// Between the critters on the grass of the background.
constexpr int32_t kArrowY = 392, kPreviousX = 246, kNextX = 355;

} // namespace

// Runs the screen to its end before returning. Both ways out of the loop, a false BeginFrame or a
// false EndFrame, lead to the release of the sprite sheet below.
void DoTheHowToPlay() {
    gSprites = new KGraphic;
    gSprites->loadPicture(KMiscTools::makeFilePath("data\\gfx\\megaplanche.tga"), true, false, true);
    CSubScreen screen;
    sFocus focus; // on the back button, the one item the keys move to
    int32_t page = 0;
    bool wasDown = false;
    // Copies, so that moving the arrows and swelling them here leaves the rows of the options
    // screen as they were.
    smenus arrows[2] = {menuMain[kPreviousArrow], menuMain[kNextArrow]};
    arrows[0].dx = kPreviousX;
    arrows[1].dx = kNextX;
    for (smenus &a : arrows) {
        a.dy = kArrowY;
        a.sine = 0.0f;
    }
    while (screen.BeginFrame()) {
        // Read once, so that the arrows, the page and the count are drawn at the same offset
        // within a frame.
        const int32_t s = gDecaloScroll;
        FollowPointer(focus);
        bool back = false;
        int32_t turn = 0;
        switch (ReadNavigation()) {
        case NAV_LEFT: turn = -1; break;
        case NAV_RIGHT: turn = 1; break;
        case NAV_UP:
        case NAV_DOWN: StepFocus(focus, 1, 1); break;
        case NAV_CHOOSE:
            // With the focus on the back button the choose key leaves; with no focus there it
            // turns to the next page, so repeated presses read through the pages.
            if (IsFocused(focus, 0))
                back = true;
            else
                turn = 1;
            break;
        case NAV_BACK: back = true; break;
        default: break;
        }
        // The arrows turn on the release over them, like the scenery arrows.
        const int32_t mx = KInput::getMouseX() - 8, my = KInput::getMouseY() - 4;
        const bool down = MenuButtonDown();
        for (int i = 0; i < 2; ++i) {
            const bool inside = IsInside(arrows[i], mx, my) && !screen.Leaving();
            AdvanceHover(arrows[i], inside && PointerShown());
            // Only the release has to fall on the arrow, wherever the press began. It is tested
            // after the keys and so overrides a key's turn in the same frame.
            if (inside && wasDown && !down) turn = i ? 1 : -1;
            DisplayHovered(arrows[i], arrows[i].dx + s, arrows[i].dy);
        }
        // Updated after both arrows are tested; doing it inside the loop would hide the release
        // from the second one.
        wasDown = down;
        if (turn && !screen.Leaving()) {
            // The added count keeps the remainder from going negative: back from page 0 gives (0 -
            // 1 + 7) % 7 = 6, the last page, and on from 6 gives 0.
            page = (page + turn + kPageCount) % kPageCount;
            PlayClickSound();
        }
        // Comes after the turn, so the new page and its number appear in the same frame as the
        // click sound.
        kPages[page](s);
        const std::string count = std::to_string(page + 1) + " / " + std::to_string(kPageCount);
        DisplayTextCentred(count.c_str(), 320 + s, kArrowY + 12, TEXT_SMALL);
        // The back request is only passed on here; the loop goes on drawing until EndFrame answers
        // false.
        if (!screen.EndFrame(IsFocused(focus, 0), back)) break;
    }
    delete gSprites;
    // DrawTile tests this pointer, so it must not keep pointing at the deleted sheet.
    gSprites = nullptr;
}
