#ifndef ZIMBREL_FRONTEND_BINDINGS_H
#define ZIMBREL_FRONTEND_BINDINGS_H

#include <cstdint>
#include <functional>
#include <string>

#include "kit/KKeyTablePC.h"
#include "kit/KPad.h"
#include "match/rules/handling.h"
#include "match/rules/limits.h"

// Which keys and pad buttons steer the wells, how each player's pair answers them,
// and whose keys play alone: the player's choices beyond prefs.raw, kept in
// "controls.ini" in the settings folder, a small text file the player may also
// edit by hand.

// A well's moves, in the order of the bits of a board's input mask.
enum ENUM_MOVE { MOVE_TURN, MOVE_LEFT, MOVE_RIGHT, MOVE_DOWN, MOVE_TURN_BACK, MOVE_COUNT };

// Up to two keys and two pad buttons for one move; kUnbound marks a free place.
constexpr uint8_t kUnbound = 0xFF;
constexpr int kPerMove = 2;
struct sMoveBinding {
    uint8_t keys[kPerMove];
    uint8_t buttons[kPerMove];
};

// How one player's pair answers the keys, as the player chooses it (sHandling is
// what the rules play).
struct sPlayerHandling {
    bool wallKick;
    bool quickStep;
    int32_t stepFrames; // frames between the steps of a held key, 1 to 6
    // 0: a held sideways key moves on at once. Otherwise a press moves one column
    // and the pair moves on only once the key has been held this many milliseconds.
    int32_t repeatDelayMs;
    // Above the well, a mark for each row of garbage the other board has sent that
    // has yet to fall. Only drawn: the rules know nothing of it.
    bool garbageWarning;
    bool operator==(const sPlayerHandling &o) const {
        return wallKick == o.wallKick && quickStep == o.quickStep && stepFrames == o.stepFrames &&
               repeatDelayMs == o.repeatDelayMs && garbageWarning == o.garbageWarning;
    }
};

// players[0] is player 1, the left well of a two-player match, and the first
// pad's buttons; players[1] is player 2, the right well, and the second pad.
// Alone against the computer the player steers the left well with the keys and
// the handling of the player `alone` names (player 2's unless chosen otherwise,
// as the game always had it) and the first pad.
struct sControls {
    sMoveBinding players[2][MOVE_COUNT];
    sPlayerHandling handling[2];
    int32_t alone; // 0 player 1's keys, 1 player 2's
};

extern sControls gControls;

// The game's own two key sets (and pad buttons), the game's own handling for both,
// player 2's keys alone.
sControls DefaultControls();

// The handling rows' presets: the game's own, and the one of the falling-pair games
// players know (wall kick, quick step, a 170 ms repeat delay, the garbage warning). OWN
// is any other mix.
enum ENUM_PRESET { PRESET_DESIGN, PRESET_MODERN, PRESET_OWN };
sPlayerHandling PresetHandling(ENUM_PRESET preset);
ENUM_PRESET PresetOf(const sPlayerHandling &handling);
// What the rules play for a player's choice.
sHandling RulesHandling(const sPlayerHandling &handling);
// The key set (and handling) of the left well: alone, the one `alone` names;
// with two players, player 1's. The right well's is the other one.
int32_t LeftWellSet(const sControls &controls, int32_t nbPlayers);

// The repeat delays the controls screen offers, in milliseconds, 0 first.
constexpr int32_t kRepeatDelays[] = {0, 120, 170, 230};
constexpr int kRepeatDelayChoices = 4;

enum ENUM_BIND { BIND_DONE, BIND_TAKEN, BIND_RESERVED };
// The key becomes the move's only key. A key of the other player is refused
// (BIND_TAKEN) and so are the keys the match keeps (Escape, P) and Enter;
// a key of another of the same player's moves changes places with this
// move's old key.
ENUM_BIND BindKey(sControls &controls, int player, ENUM_MOVE move, EKeyboardLayout key);
// The same for a pad button on the player's pad: Start and Back are kept for
// the pause and the way out. The two pads are apart, so nothing is taken.
ENUM_BIND BindButton(sControls &controls, int player, ENUM_MOVE move, EPadButton button);

// The input mask of a player's keys (players[player]) from the keys held now.
// A board steers with the keys of the set it was given: alone against the
// computer the player has player 2's and the computer's board player 1's
// (whose down key still hastens its lock).
uint8_t KeysHeld(const sControls &controls, int player, const std::function<bool(EKeyboardLayout)> &keyDown);
// The input mask of a pad (0 the first, steering the left well) from its buttons held now.
uint8_t ButtonsHeld(const sControls &controls, int pad, const std::function<bool(int pad, EPadButton)> &buttonDown);

// The file's text, and reading it back. Every line that cannot be read is
// said once on `report` (one line each) and left out; every other line is read.
// A value that is not one (an unknown name, a number not in plain decimals) is
// said and its move keeps the default; so is a key or button a player has for
// an earlier move already (the later move goes without it).
std::string FormatControls(const sControls &controls);
sControls ParseControls(const std::string &text, const std::function<void(const std::string &)> &report);

// Reads "controls.ini" from the settings folder: a missing file gives the
// defaults; problems are said on the standard error. A file past a size no
// hand-written one reaches is not read at all.
void LoadControls();
// Writes the whole file again; a file the last load said anything of is kept
// as "controls.ini.bad" first.
void SaveControls();
// The key's name in the file ("LEFT", "SPACE", "Z", "OEM_1"); null past the end.
const char *KeyFileName(EKeyboardLayout key);

#endif
