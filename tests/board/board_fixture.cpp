/*
 * Lets board tests write wells as text and play them a frame at a time. Two-character codes become
 * critters laid into a board or queued as pairs, and cells are read back as the same codes for
 * comparison. Each test starts from a fixed seed with both boards reset, and keys reach the boards
 * only through the hold and release helpers. Sounds collect in one log shared by all tests, which
 * the setup empties.
 */
#include "tests/board/board_fixture.h"

#include <sstream>

#include "frontend/settings.h"
#include "match/boardsounds.h"
#include "match/input.h"
#include "match/rules/random.h"
#include "match/rules/sounds.h"

// The sounds the rules asked for are heard first, as a match hears each frame's.
std::vector<headless::sSoundCall> &SoundCalls() {
    // The log is static because its address is handed to the sound logger and must outlive each
    // test.
    static std::vector<headless::sSoundCall> calls;
    PlayBoardSounds();
    return calls;
}

std::vector<headless::sSoundCall> CallsOf(const std::string &sample) {
    std::vector<headless::sSoundCall> calls;
    for (const headless::sSoundCall &call : SoundCalls())
        if (call.sample == sample) calls.push_back(call);
    return calls;
}

sCritter MakeCritter(const std::string &code) {
    sCritter critter{};
    critter.maxtimer = 8;
    // An empty cell returns before the sprite lookup, since its table entry is null.
    if (code == "..") return critter;
    if (code == "XX") {
        critter.type = CRITTER_BLOB;
        critter.color = COLOR_BLACK;
    } else {
        // A letter's position is its type number and also picks the sprite table below, so both
        // orders must match: "B2" gives type 3, colour 2. A letter outside this string would index
        // out of the tables.
        const std::string kinds = ".AFBSD";
        critter.type = static_cast<int8_t>(kinds.find(code[0]));
        critter.color = code[1] - '0';
    }
    static const ssprite *const kTables[] = {nullptr,           spriteAnimo,        spriteFood,
                                             spriteTableBoules, spriteTableEponges, spriteTableGouttes};
    const ssprite &row = kTables[critter.type][critter.color];
    critter.anim = critter.minAnim = row.minAnim;
    critter.maxAnim = row.maxAnim;
    return critter;
}

std::string CodeOf(const sCritter &cell) {
    if (cell.type == CRITTER_EMPTY) return "..";
    // Black is tested before the general case because its code has no colour digit.
    if (cell.type == CRITTER_BLOB && cell.color == COLOR_BLACK) return "XX";
    return std::string(1, ".AFBSD"[cell.type]) + static_cast<char>('0' + cell.color);
}

void Lay(CPlayer &board, std::initializer_list<const char *> rows) {
    for (sCritter &cell : board._critters) cell = MakeCritter("..");
    // Rows are aligned to the floor: with two rows, the first lands on GRID_ROWS - 2. Passing more
    // than GRID_ROWS rows would start above the array.
    int row = GRID_ROWS - static_cast<int>(rows.size());
    for (const char *text : rows) {
        std::istringstream cells(text);
        std::string code;
        // A short row leaves its remaining columns empty, and codes past the last column are
        // ignored.
        for (int column = 0; column < GRID_COLUMNS && cells >> code; ++column)
            board._critters[row * GRID_COLUMNS + column] = MakeCritter(code);
        ++row;
    }
}

std::vector<std::string> Rows(const CPlayer &board, int fromRow) {
    std::vector<std::string> rows;
    for (int row = fromRow; row < GRID_ROWS; ++row) {
        std::string text;
        for (int column = 0; column < GRID_COLUMNS; ++column) {
            if (column) text += ' ';
            text += CodeOf(board._critters[row * GRID_COLUMNS + column]);
        }
        rows.push_back(text);
    }
    return rows;
}

void BoardTest::SetUp() {
    ClearBoardSounds();
    completeSettings = sGameSettings{7, 9, 2, 4, 0, 1, 0};
    LoadBoardSounds();
    ReleaseKeys();
    StartRound(GAMEMODE_BLOB);
    headless::LogSoundCalls(&SoundCalls());
    // Fetching the log plays any sounds still queued from the setup, so clearing it afterwards
    // drops those too.
    SoundCalls().clear();
}

void BoardTest::TearDown() { ReleaseKeys(); }

void BoardTest::StartRound(int8_t mode) {
    // The seed and the shared distributor are reset before the boards, so anything drawn during
    // their reset is the same in every test.
    RandomSeed(1);
    critterDistributor.Reset();
    for (CPlayer *board : {&left, &right}) {
        board->SetRules(sMatchSetup{});
        board->setGameMode(mode);
        board->ResetGame();
        board->SetWaterLevel(0.0f);
        board->InitVictories();
        board->ResetScore();
    }
    left.SetPlayerInput(2, 1);
    right.SetPlayerInput(1, 1);
}

void BoardTest::QueuePair(const std::string &first, const std::string &second) {
    sHand pair{};
    pair.critter[0] = MakeCritter(first);
    pair.critter[1] = MakeCritter(second);
    critterDistributor.blocInPot.push_back(pair);
}

// Both boards take their input before either animates. Left animates first, so whatever it does to
// right is already there when right animates.
void BoardTest::Frame() {
    left.DoInputCritterInHand();
    right.DoInputCritterInHand();
    left.Animate(&right);
    right.Animate(&left);
}

void BoardTest::FrameLeft() {
    left.DoInputCritterInHand();
    left.Animate(&right);
}

// Only input is stepped, so nothing animates while counting. The count starts at 1, and -1 means
// the pair was still in hand after the limit.
int BoardTest::FramesUntilLocked(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        left.DoInputCritterInHand();
        if (Hand().critter[0].type == CRITTER_EMPTY) return frame;
    }
    return -1;
}

// The boards steer by the keys held until the next Hold or ReleaseKeys, as the game
// turns its live keys into each board's input.
void BoardTest::Hold(std::initializer_list<EKeyboardLayout> keys) {
    // Earlier keys are let go first, so the list replaces what was held instead of adding to it.
    headless::ReleaseKeys();
    for (EKeyboardLayout key : keys) headless::SetKey(key, true);
    left.SetInput(ReadLiveInput(left));
    right.SetInput(ReadLiveInput(right));
}

void BoardTest::ReleaseKeys() { Hold({}); }
