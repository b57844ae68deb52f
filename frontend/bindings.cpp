/*
 * Turns the controls file into the keys, pad buttons and handling that steer the two wells, and
 * back into text. LoadControls starts from DefaultControls, lets ParseControls replace what the
 * file gives in readable form, and leaves the result in gControls; SaveControls writes gControls
 * out through FormatControls. The same name tables, indexed by key, move and player, serve both
 * directions. BindKey and BindButton change a set in memory, while KeysHeld and ButtonsHeld turn a
 * set into a mask of the moves being asked for. A problem met while loading sets
 * gControlsFileDamaged, so the next save keeps the old file before replacing it.
 */
#include "frontend/bindings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include "kit/KDataFile.h"
#include "kit/KIniText.h"
#include "kit/KUserFiles.h"

// Holds the defaults until LoadControls fills it. Only loading and saving touch it here; the other
// functions work on the sControls they are handed.
sControls gControls = DefaultControls();

namespace {

constexpr const char kFileName[] = "controls.ini";
// A file written by the game is under a kilobyte; one past this was not written by hand.
constexpr size_t kLargestFile = 64 * 1024;
// A hand edit gone wrong leaves a few bad lines; past this many the rest is not read.
constexpr size_t kMostBadLines = 64;
// The file read at start-up held something that could not be read: it is kept as
// controls.ini.bad before it is first written again.
bool gControlsFileDamaged = false;

// Indexed by player. The same two words are section names and the values that "alone" may take.
const char *const kSections[2] = {"player1", "player2"};
// Indexed by ENUM_MOVE, so the order must follow the enum. The pad entries use the same names
// behind "pad_". A renamed move is no longer found in files already written, and falls back to its
// default.
const char *const kMoveNames[MOVE_COUNT] = {"turn", "left", "right", "down", "turn_back"};

// clang-format off
const char *const kKeyNames[kKeyCount] = {
    "LEFT", "UP", "DOWN", "RIGHT", "SPACE", "L_SHIFT", "R_SHIFT", "RETURN", "R_CONTROL", "L_CONTROL",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "BACK", "TAB", "ESCAPE",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "NUM0", "NUM1", "NUM2", "NUM3", "NUM4", "NUM5", "NUM6", "NUM7", "NUM8", "NUM9",
    "MULTIPLY", "ADD", "SUBTRACT", "DECIMAL", "DIVIDE",
    "CLEAR", "MENU", "LWIN", "RWIN", "NUMLOCK", "SCROLL",
    "OEM_1", "OEM_PLUS", "OEM_COMMA", "OEM_MINUS", "OEM_PERIOD", "OEM_2", "OEM_3", "OEM_4", "OEM_5", "OEM_6",
    "OEM_7",
};
// clang-format on

sMoveBinding Move(std::initializer_list<uint8_t> keys, std::initializer_list<uint8_t> buttons) {
    // Both places start unbound, so a move given a single key keeps its second place empty. The
    // lists may hold two values at most, as nothing below checks the index.
    sMoveBinding m{{kUnbound, kUnbound}, {kUnbound, kUnbound}};
    int i = 0;
    for (uint8_t k : keys) m.keys[i++] = k;
    i = 0;
    for (uint8_t b : buttons) m.buttons[i++] = b;
    return m;
}

// An unbound value never counts as held; otherwise two moves with an empty place each would seem
// to share a key.
bool Holds(const uint8_t (&places)[kPerMove], uint8_t value) {
    return value != kUnbound && (places[0] == value || places[1] == value);
}

// Each name of a comma-separated list, trimmed; false when there are more than two.
bool SplitNames(const std::string &value, std::string (&names)[kPerMove], int &count) {
    count = 0;
    std::stringstream in(value);
    std::string name;
    while (std::getline(in, name, ',')) {
        const size_t first = name.find_first_not_of(" \t");
        const size_t last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
        // Empty pieces are skipped and take no place: "Z, , L_SHIFT" gives two names, and an empty
        // value gives none and still succeeds.
        if (name.empty()) continue;
        if (count == kPerMove) return false;
        names[count++] = name;
    }
    return true;
}

// Reads a list of names into places through lookup, which returns an index, or a negative number
// for an unknown name. An empty list succeeds and leaves the move unbound.
template <typename Lookup>
bool ParsePlaces(const std::string &value, uint8_t (&places)[kPerMove], Lookup lookup) {
    std::string names[kPerMove];
    int count = 0;
    if (!SplitNames(value, names, count)) return false;
    // Parsed aside first, so that one bad name leaves places as it was: "Z, FOO" changes nothing
    // and the caller's default stands.
    uint8_t parsed[kPerMove] = {kUnbound, kUnbound};
    for (int i = 0; i < count; ++i) {
        // NONE still uses up its position: "NONE, A" leaves the first place unbound and puts A in
        // the second.
        if (names[i] == "NONE") continue;
        const int found = lookup(names[i]);
        if (found < 0) return false;
        parsed[i] = static_cast<uint8_t>(found);
    }
    places[0] = parsed[0];
    places[1] = parsed[1];
    return true;
}

// The position in kKeyNames is the key's value, so the table must keep the order of
// EKeyboardLayout. The match is exact: "LEFT" is found, "left" is not.
int KeyByName(const std::string &name) {
    for (int k = 0; k < kKeyCount; ++k)
        if (name == kKeyNames[k]) return k;
    return -1;
}

int ButtonByName(const std::string &name) {
    for (int b = 0; b < kPadButtonCount; ++b)
        if (name == PadButtonName(static_cast<EPadButton>(b))) return b;
    return -1;
}

// Unbound places are skipped, so a key held only in the second place is written alone and comes
// back in the first. With nothing bound it writes NONE, which ParsePlaces reads as unbound.
template <typename Namer>
std::string FormatPlaces(const uint8_t (&places)[kPerMove], Namer namer) {
    std::string out;
    for (uint8_t p : places) {
        if (p == kUnbound) continue;
        if (!out.empty()) out += ", ";
        out += namer(p);
    }
    return out.empty() ? "NONE" : out;
}

// A whole number in plain decimals ("1e3" and "0x10" are none) from low to high;
// anything else is said and keeps the default (false).
bool ReadNumber(const KIniText &reader, const char *section, const char *name, int32_t low, int32_t high,
                const std::function<void(const std::string &)> &report, int32_t *out) {
    // A missing entry is no error: it returns false without a report, and *out keeps its value.
    if (!reader.has(section, name)) return false;
    const std::string text = reader.get(section, name);
    int32_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars takes a leading minus, so that is refused apart, "-0" included; a plus or a space
    // in front it refuses itself. Comparing at with end catches trailing text: "12ms" parses as 12
    // but stops at the m. A number too large for int32_t comes back as an error.
    if (text.empty() || text[0] == '-' || error != std::errc() || at != end || value < low || value > high) {
        report(std::string("[") + section + "] " + name + " = " + text + ": not a number from " + std::to_string(low) +
               " to " + std::to_string(high) + "; " + std::to_string(*out) + " is used");
        return false;
    }
    *out = value;
    return true;
}

// Accepts four spellings of each answer in upper or lower case. A missing entry leaves *out alone
// silently; an unknown word leaves it alone too, but is reported as it was written.
void ReadYesNo(const KIniText &reader, const char *section, const char *name,
               const std::function<void(const std::string &)> &report, bool *out) {
    if (!reader.has(section, name)) return;
    std::string value = reader.get(section, name);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes past 127.
    for (char &ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool yes = value == "yes" || value == "true" || value == "on" || value == "1";
    const bool no = value == "no" || value == "false" || value == "off" || value == "0";
    if (!yes && !no) {
        report(std::string("[") + section + "] " + name + " = " + reader.get(section, name) + ": not yes or no; " +
               (*out ? "yes" : "no") + " is used");
        return;
    }
    *out = yes;
}

// BindKey refuses these keys, and ParseControls takes them out of what a file gives.
bool IsReservedKey(EKeyboardLayout key) { return key == K_VK_ESCAPE || key == K_VK_P; }

bool IsReservedButton(EPadButton button) { return button == PAD_START || button == PAD_BACK; }

} // namespace

// Gives null for a value past the end of the table, so callers must test the result before using
// it as text.
const char *KeyFileName(EKeyboardLayout key) { return key < kKeyCount ? kKeyNames[key] : nullptr; }

sControls DefaultControls() {
    sControls c{};
    // Player 1, the left hand: Control and Shift turn, Z C X slide and drop, S turns back.
    // Player 2, the right hand: Space and right Control turn, the arrows slide and drop, Up turns back.
    const uint8_t turnKeys[2][2] = {{K_VK_L_CONTROL, K_VK_L_SHIFT}, {K_VK_SPACE, K_VK_R_CONTROL}};
    // The 0 in front only fills the place of MOVE_TURN, which takes its two keys from turnKeys.
    // The rest stand in ENUM_MOVE order, as they are looked up by move.
    const uint8_t moveKeys[2][MOVE_COUNT] = {{0, K_VK_Z, K_VK_C, K_VK_X, K_VK_S},
                                             {0, K_VK_LEFT, K_VK_RIGHT, K_VK_DOWN, K_VK_UP}};
    for (int p = 0; p < 2; ++p) {
        // Both players get the same buttons without a clash, since ButtonsHeld reads each player's
        // set from that player's own pad.
        c.players[p][MOVE_TURN] = Move({turnKeys[p][0], turnKeys[p][1]}, {PAD_A});
        c.players[p][MOVE_LEFT] = Move({moveKeys[p][MOVE_LEFT]}, {PAD_DPAD_LEFT, PAD_STICK_LEFT});
        c.players[p][MOVE_RIGHT] = Move({moveKeys[p][MOVE_RIGHT]}, {PAD_DPAD_RIGHT, PAD_STICK_RIGHT});
        c.players[p][MOVE_DOWN] = Move({moveKeys[p][MOVE_DOWN]}, {PAD_DPAD_DOWN, PAD_STICK_DOWN});
        c.players[p][MOVE_TURN_BACK] = Move({moveKeys[p][MOVE_TURN_BACK]}, {PAD_B});
    }
    c.handling[0] = c.handling[1] = PresetHandling(PRESET_DESIGN);
    // Alone, the second set steers: the arrows and Space. ParseControls names player2 in its
    // message about a bad "alone", so the two must change together.
    c.alone = 1;
    return c;
}

// Any preset other than PRESET_MODERN, PRESET_OWN included, gives the design handling. The step
// length is the design's in both; the modern one adds the kick, the quick step, a 170 ms delay and
// the garbage warning.
sPlayerHandling PresetHandling(ENUM_PRESET preset) {
    const sHandling design;
    if (preset == PRESET_MODERN) return {true, true, design.stepFrames, 170, true};
    return {design.wallKick, design.quickStep, design.stepFrames, 0, false};
}

// Compares whole settings, so a single changed value, such as a delay of 180 instead of 170, makes
// the handling PRESET_OWN.
ENUM_PRESET PresetOf(const sPlayerHandling &handling) {
    for (ENUM_PRESET preset : {PRESET_DESIGN, PRESET_MODERN})
        if (handling == PresetHandling(preset)) return preset;
    return PRESET_OWN;
}

// The set that steers the left well: the one chosen by "alone" for a single player, otherwise the
// first.
int32_t LeftWellSet(const sControls &controls, int32_t nbPlayers) { return nbPlayers == 1 ? controls.alone : 0; }

// Hands over the four values sHandling takes here, with the delay turned from milliseconds into
// frames. garbageWarning is not passed on.
sHandling RulesHandling(const sPlayerHandling &handling) {
    sHandling h;
    h.wallKick = handling.wallKick;
    h.quickStep = handling.quickStep;
    h.stepFrames = handling.stepFrames;
    h.repeatDelay = RepeatDelayFrames(handling.repeatDelayMs);
    return h;
}

namespace {

// The value becomes the move's only one in places (keys or buttons); another
// move of the same player holding it gets the move's old first value instead.
void PlaceAlone(sMoveBinding *moves, uint8_t (sMoveBinding::*places)[kPerMove], ENUM_MOVE move, uint8_t value) {
    // Taken before the move is overwritten, as it goes to the move that loses the value. If player
    // 2's left (LEFT) is given SPACE, turn goes from SPACE, R_CONTROL to LEFT, R_CONTROL. If the
    // move had no first value, the other move's place becomes unbound.
    const uint8_t old = (moves[move].*places)[0];
    for (int m = 0; m < MOVE_COUNT; ++m) {
        if (m == move) continue;
        for (uint8_t &p : moves[m].*places)
            if (p == value) p = old;
    }
    (moves[move].*places)[0] = value;
    (moves[move].*places)[1] = kUnbound;
}

} // namespace

// The player must be 0 or 1, as the other one is found by 1 - player. A key the other player holds
// is refused, whereas one held by the same player changes places. Unless the result is BIND_DONE,
// controls are unchanged.
ENUM_BIND BindKey(sControls &controls, int player, ENUM_MOVE move, EKeyboardLayout key) {
    if (IsReservedKey(key) || key >= kKeyCount) return BIND_RESERVED;
    for (const sMoveBinding &other : controls.players[1 - player])
        if (Holds(other.keys, key)) return BIND_TAKEN;
    PlaceAlone(controls.players[player], &sMoveBinding::keys, move, key);
    return BIND_DONE;
}

// Has no BIND_TAKEN case: the two players use separate pads, so both may hold the same button.
ENUM_BIND BindButton(sControls &controls, int player, ENUM_MOVE move, EPadButton button) {
    if (IsReservedButton(button) || button >= kPadButtonCount) return BIND_RESERVED;
    PlaceAlone(controls.players[player], &sMoveBinding::buttons, move, button);
    return BIND_DONE;
}

// Bit m stands for move m, so turn and left held together give 1 + 2 = 3. Two held keys of the
// same move set one bit.
uint8_t KeysHeld(const sControls &controls, int player, const std::function<bool(EKeyboardLayout)> &keyDown) {
    uint8_t mask = 0;
    for (int m = 0; m < MOVE_COUNT; ++m)
        for (uint8_t k : controls.players[player][m].keys)
            if (k != kUnbound && keyDown(static_cast<EKeyboardLayout>(k)))
                mask = static_cast<uint8_t>(mask | (1u << m));
    return mask;
}

// The pad's number also picks the player's set, so pad 0 is read with the first player's buttons.
uint8_t ButtonsHeld(const sControls &controls, int pad, const std::function<bool(int pad, EPadButton)> &buttonDown) {
    uint8_t mask = 0;
    for (int m = 0; m < MOVE_COUNT; ++m)
        for (uint8_t b : controls.players[pad][m].buttons)
            if (b != kUnbound && buttonDown(pad, static_cast<EPadButton>(b)))
                mask = static_cast<uint8_t>(mask | (1u << m));
    return mask;
}

// Writes the entries under the names ParseControls looks up. The ranges in the heading are plain
// text and must be changed by hand along with the limits used there.
std::string FormatControls(const sControls &controls) {
    std::string out =
        "# Zimbrel's controls, written by the game; it reads them back at every start.\n"
        "# Keys by name: LEFT UP DOWN RIGHT SPACE RETURN L_SHIFT R_SHIFT L_CONTROL R_CONTROL TAB BACK,\n"
        "# A to Z, 0 to 9, F1 to F12, NUM0 to NUM9, OEM_1 to OEM_7 and the others; two at most, or NONE.\n"
        "# Pad buttons: A B X Y LEFT_SHOULDER RIGHT_SHOULDER LEFT_TRIGGER RIGHT_TRIGGER LEFT_STICK\n"
        "# RIGHT_STICK DPAD_UP DPAD_DOWN DPAD_LEFT DPAD_RIGHT STICK_UP STICK_DOWN STICK_LEFT STICK_RIGHT.\n"
        "# player1 is the left well with the first pad; player2 the right well with the second pad.\n"
        "# Handling: wall_kick (yes or no) pushes a turn blocked by a wall or the stack a column away;\n"
        "# quick_step (yes or no) moves a column at once instead of sliding, and a held key steps again\n"
        "# every step_every_frames frames (1 to 6, 14 ms each) once held repeat_delay_ms milliseconds\n"
        "# (0 to 1000; 0 moves on at once); garbage_warning (yes or no) shows above the well the rows\n"
        "# of garbage on their way to it.\n"
        "# alone names whose keys (and handling) play alone against the computer, with the first pad.\n";
    for (int p = 0; p < 2; ++p) {
        out += std::string("\n[") + kSections[p] + "]\n";
        for (int m = 0; m < MOVE_COUNT; ++m) {
            out += std::string(kMoveNames[m]) + " = " +
                   FormatPlaces(controls.players[p][m].keys, [](uint8_t k) { return kKeyNames[k]; }) + "\n";
        }
        for (int m = 0; m < MOVE_COUNT; ++m) {
            out += std::string("pad_") + kMoveNames[m] + " = " +
                   FormatPlaces(controls.players[p][m].buttons,
                                [](uint8_t b) { return PadButtonName(static_cast<EPadButton>(b)); }) +
                   "\n";
        }
        const sPlayerHandling &h = controls.handling[p];
        out += std::string("wall_kick = ") + (h.wallKick ? "yes" : "no") + "\n";
        out += std::string("quick_step = ") + (h.quickStep ? "yes" : "no") + "\n";
        out += "step_every_frames = " + std::to_string(h.stepFrames) + "\n";
        out += "repeat_delay_ms = " + std::to_string(h.repeatDelayMs) + "\n";
        out += std::string("garbage_warning = ") + (h.garbageWarning ? "yes" : "no") + "\n";
    }
    out += std::string("\n[play]\nalone = ") + kSections[controls.alone] + "\n";
    return out;
}

// Starts from the defaults and replaces them entry by entry, so a missing or unreadable entry
// costs only itself. The clashes are sorted out after all moves are read, because a default left
// in place can clash with a key from the file.
sControls ParseControls(const std::string &text, const std::function<void(const std::string &)> &report) {
    const sControls defaults = DefaultControls();
    sControls c = defaults;
    const KIniText reader(text, kMostBadLines);
    // A bad line with a name is a repeated entry; one without a name could not be read at all.
    for (const KIniText::sBadLine &bad : reader.badLines())
        report("line " + std::to_string(bad.line) +
               (bad.name.empty() ? " cannot be read; it is left out"
                                 : " gives [" + bad.section + "] " + bad.name + " again; the first one holds"));
    if (reader.unreadable()) report("too many lines cannot be read; the rest of the file is left out");

    for (int p = 0; p < 2; ++p) {
        for (int m = 0; m < MOVE_COUNT; ++m) {
            const std::string keyName = kMoveNames[m];
            const std::string padName = std::string("pad_") + kMoveNames[m];
            if (reader.has(kSections[p], keyName) &&
                !ParsePlaces(reader.get(kSections[p], keyName), c.players[p][m].keys, KeyByName))
                report(std::string("[") + kSections[p] + "] " + keyName + " = " + reader.get(kSections[p], keyName) +
                       ": not one or two key names; the default is used");
            if (reader.has(kSections[p], padName) &&
                !ParsePlaces(reader.get(kSections[p], padName), c.players[p][m].buttons, ButtonByName))
                report(std::string("[") + kSections[p] + "] " + padName + " = " + reader.get(kSections[p], padName) +
                       ": not one or two pad button names; the default is used");
        }
    }
    // One key (or button) steers one move: a later move of the same player goes without it.
    for (int p = 0; p < 2; ++p) {
        for (int m = 1; m < MOVE_COUNT; ++m) {
            // The earlier move wins even when its key is only a default: with "left = L_SHIFT" for
            // player1 and no turn line, turn keeps L_SHIFT and left loses it.
            for (int earlier = 0; earlier < m; ++earlier) {
                for (uint8_t &k : c.players[p][m].keys) {
                    if (!Holds(c.players[p][earlier].keys, k)) continue;
                    report(std::string("[") + kSections[p] + "] " + kMoveNames[m] + ": " + kKeyNames[k] + " is " +
                           kMoveNames[earlier] + "'s already; " + kMoveNames[m] + " goes without it");
                    // Cleared only after the report, which needs k to look up its name. Once
                    // unbound, k matches no further move.
                    k = kUnbound;
                }
                for (uint8_t &b : c.players[p][m].buttons) {
                    if (!Holds(c.players[p][earlier].buttons, b)) continue;
                    report(std::string("[") + kSections[p] + "] pad_" + kMoveNames[m] + ": " +
                           PadButtonName(static_cast<EPadButton>(b)) + " is pad_" + kMoveNames[earlier] +
                           "'s already; pad_" + kMoveNames[m] + " goes without it");
                    b = kUnbound;
                }
            }
        }
    }
    // A key the two players share would steer both wells: the second player's move loses it.
    for (int m = 0; m < MOVE_COUNT; ++m) {
        // Only keys are compared across the players, as each has a pad of their own.
        for (uint8_t &k : c.players[1][m].keys) {
            if (k == kUnbound) continue;
            for (const sMoveBinding &other : c.players[0]) {
                if (!Holds(other.keys, k)) continue;
                report(std::string("[player2] ") + kMoveNames[m] + ": " + kKeyNames[k] +
                       " is player1's already; player2 goes without it");
                k = kUnbound;
                break;
            }
        }
    }
    // The keys the match keeps for itself steer nothing.
    for (auto &player : c.players)
        for (sMoveBinding &move : player)
            for (uint8_t &k : move.keys)
                if (k != kUnbound && IsReservedKey(static_cast<EKeyboardLayout>(k))) {
                    report(std::string(kKeyNames[k]) + " is kept by the match and cannot steer");
                    k = kUnbound;
                }

    // A file of an earlier game kept one repeat delay for both players.
    int32_t sharedDelay = 0;
    // Read before the players' own entries so that those can override it: 150 here and 200 under
    // player1 give 200 and 150. A player's own value that cannot be read leaves the shared one
    // standing.
    if (ReadNumber(reader, "play", "repeat_delay_ms", 0, LONGEST_REPEAT_DELAY_MS, report, &sharedDelay))
        for (sPlayerHandling &h : c.handling) h.repeatDelayMs = sharedDelay;
    for (int p = 0; p < 2; ++p) {
        sPlayerHandling &h = c.handling[p];
        ReadYesNo(reader, kSections[p], "wall_kick", report, &h.wallKick);
        ReadYesNo(reader, kSections[p], "quick_step", report, &h.quickStep);
        ReadNumber(reader, kSections[p], "step_every_frames", HANDLING_MIN_STEP_FRAMES, HANDLING_MAX_STEP_FRAMES,
                   report, &h.stepFrames);
        ReadNumber(reader, kSections[p], "repeat_delay_ms", 0, LONGEST_REPEAT_DELAY_MS, report, &h.repeatDelayMs);
        ReadYesNo(reader, kSections[p], "garbage_warning", report, &h.garbageWarning);
    }
    if (reader.has("play", "alone")) {
        const std::string alone = reader.get("play", "alone");
        if (alone == kSections[0] || alone == kSections[1])
            c.alone = alone == kSections[0] ? 0 : 1;
        else
            report("[play] alone = " + alone + ": not player1 or player2; player2 is used");
    }
    return c;
}

// Sets the defaults and clears the flag first, so each early return below leaves usable controls
// behind.
void LoadControls() {
    const std::string path = KUserFiles::inFolder(KUserFiles::settingsFolder(), kFileName);
    gControls = DefaultControls();
    gControlsFileDamaged = false;
    // Each report marks the file as damaged, including a key clash that was settled, because the
    // next save would write the file without the player's original line.
    const auto say = [&path](const std::string &problem) {
        std::fprintf(stderr, "zimbrel: %s: %s\n", path.c_str(), problem.c_str());
        gControlsFileDamaged = true;
    };
    // Only a regular file is read: a FIFO in its place would hold the game up for ever.
    std::vector<unsigned char> bytes;
    switch (KDataFile::readWhole(path.c_str(), kLargestFile, bytes)) {
    case KDataFile::READ_DONE: break;
    case KDataFile::READ_TOO_LARGE: say("too large to be the controls; the defaults are used"); return;
    case KDataFile::READ_FAILED: say("cannot be read; the defaults are used"); return;
    // Passes without a message: the defaults stand and the file does not count as damaged.
    case KDataFile::READ_CANNOT_OPEN: return;
    }
    gControls = ParseControls(std::string(bytes.begin(), bytes.end()), say);
}

// When the damaged file cannot be kept, nothing is written and the changes live on only in
// gControls.
void SaveControls() {
    const std::string path = KUserFiles::inFolder(KUserFiles::settingsFolder(), kFileName);
    // The player's file, with what could not be read, is kept before it is replaced.
    if (gControlsFileDamaged && !KUserFiles::keepUnreadFile(path)) return;
    const std::string text = FormatControls(gControls);
    // The flag falls only after a successful write; after a failed one, the next save goes through
    // keepUnreadFile again.
    if (KUserFiles::saveFileAtomically(path, text.data(), text.size())) gControlsFileDamaged = false;
}
