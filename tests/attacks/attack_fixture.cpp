/*
 * Puts both boards into a known state for a round, then lets a test lay out critters by hand and
 * count the garbage and specials that result. Start resets the boards, so Put and Stack come after
 * it, and a test that switches mode rebuilds its position.
 */
#include "tests/attacks/attack_fixture.h"

#include "frontend/settings.h"
#include "match/rules/CDistributor.h"
#include "match/rules/random.h"
#include "tools/sim/HeadlessKit.h"

void AttackTest::Start(int8_t mode, int32_t difficulty) {
    LoadBoardSounds();
    completeSettings = sGameSettings{7, 9, 2, 4, 0, 0, difficulty};
    sMatchSetup rules;
    rules.difficulty = difficulty;
    // The computer's rare unplanned turns (a draw of 3 among 1500 or 2000) come late in
    // this seed's sequence, well after any of these tests ends.
    RandomSeed(84);
    critterDistributor.Reset();
    for (CPlayer *board : {&me, &other}) {
        board->SetRules(rules);
        board->setGameMode(mode);
        board->ResetGame();
        board->SetWaterLevel(0.0f);
        board->setMode(MODE_PLAYER);
    }
    me.SetPlayerInput(2, 1);
    other.SetPlayerInput(1, 1);
    headless::ReleaseKeys();
    headless::EndSamples();
    // Tests compare play counts exactly, so sounds from earlier rounds must not carry over.
    headless::ClearSamples();
}

void AttackTest::Put(CPlayer &board, int32_t column, int32_t row, int8_t type, int32_t color) {
    // Indexed by critter type, then colour; the null entry belongs to CRITTER_EMPTY, for which Put
    // returns before the lookup.
    static const ssprite *const kTables[] = {nullptr,           spriteAnimo,        spriteFood,
                                             spriteTableBoules, spriteTableEponges, spriteTableGouttes};
    // Cells run row by row from the top: column 4, row 8 is 8 * 6 + 4 = 52.
    sCritter &cell = board._critters[row * GRID_COLUMNS + column];
    cell = sCritter{};
    cell.type = type;
    cell.color = color;
    cell.maxtimer = 8;
    if (type == CRITTER_EMPTY) return;
    const ssprite &sprites = kTables[type][color];
    cell.anim = cell.minAnim = sprites.minAnim;
    cell.maxAnim = sprites.maxAnim;
}

void AttackTest::Stack(CPlayer &board, int32_t column, std::initializer_list<int32_t> colors) {
    int32_t row = GRID_ROWS - 1;
    // Colours {0, 1, 5} fill rows 10, 9 and 8; pass at most GRID_ROWS of them.
    for (int32_t color : colors) Put(board, column, row--, CRITTER_BLOB, color);
}

int AttackTest::Staged(const CPlayer &board, int32_t column) {
    int count = 0;
    for (int32_t i = 0; i < GRID_CELLS; ++i)
        if (board._blackcritters[i].type == CRITTER_BLOB && (column < 0 || i % GRID_COLUMNS == column)) ++count;
    return count;
}

int AttackTest::RunningSpecials(const CPlayer &board) {
    int count = 0;
    for (const sMalusAnimation &slot : board._maluses)
        if (slot.alive) ++count;
    return count;
}
