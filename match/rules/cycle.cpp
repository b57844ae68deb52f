#include "match/rules/CPlayer.h"

#include "match/rules/match.h"

namespace {

constexpr int32_t kFallStep = 8;       // pixels of yFall per frame: 5 frames a row
constexpr int16_t kDrainInterval = 38; // IsGameFinished calls between two bottom-row clearings

} // namespace

// One frame: effects, the drain, gravity and one resolution step, then garbage or the
// next pair once everything rests.
bool CPlayer::Animate(CPlayer *other) {
    AnimateWater();
    AnimateBoules();
    AnimateMaluses();
    Animatesparks();
    IsGameFinished(other);
    AnimateField(other);

    if (_critterInHand.critter[0].type != CRITTER_EMPTY) return false;
    if (CanStillFallBlackCritter()) {
        // One sound per delivery, however many frames it takes.
        if (!_sndBlackPlayed) {
            _sndBlackPlayed = true;
            Match().Hear(SOUND_BLACK, 7);
        }
        TransferBlackCritter();
        return false;
    }
    _sndBlackPlayed = false;
    if (isStillFalling()) return false;
    // After a loss no pair comes, but the speed still grows every such frame.
    GiveMeARandomCritter(other);
    increaseDifficulty();
    return true;
}

// Rows are visited from the bottom-but-one up, so a critter stacked on a falling one
// waits until that one has left its cell: a column falls apart with gaps.
void CPlayer::AnimateField(CPlayer *other) {
    for (int32_t row = GRID_ROWS - 2; row >= 0; --row) {
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            const int32_t i = row * GRID_COLUMNS + column;
            sCritter &cell = _critters[i];
            if (cell.type == CRITTER_EMPTY || _critters[i + GRID_COLUMNS].type != CRITTER_EMPTY) continue;
            cell.yFall += kFallStep;
            if (cell.yFall <= CELL_HEIGHT) continue;
            cell.yFall = 0;
            _critters[i + GRID_COLUMNS] = cell;
            cell.type = CRITTER_EMPTY;
            // Landing on a critter wobbles the neighbours; landing on the floor does not.
            const int32_t under = i + 2 * GRID_COLUMNS;
            if (under < GRID_CELLS && _critters[under].type != CRITTER_EMPTY) LaunchNeighbourhood(column, row);
        }
    }

    switch (_gameMode) {
    case GAMEMODE_BLOB: FindMoxelMatches(other); break;
    case GAMEMODE_ANIMALS: FindMatches(other); break;
    case GAMEMODE_WATER: FindWaterMatches(other); break;
    default: break;
    }
}

// Overwrites the cell whatever it held; a critter left over an empty cell falls later.
void CPlayer::FlattenSingleCritter(const sCritter &critter, int32_t cx, int32_t cy) {
    const int32_t x = cx / CELL_WIDTH;
    const int32_t y = cy / CELL_HEIGHT;

    if (_gameMode == GAMEMODE_WATER) {
        int32_t column = cx;
        if (column < 0) column = 0;
        if (column >= GRID_COLUMNS * CELL_WIDTH) column = GRID_COLUMNS * CELL_WIDTH - 1;
        const float surface = _waterSine[column];
        const float top = static_cast<float>(y * CELL_HEIGHT + critter.yFall) - (300.0f - surface) - 114.0f;
        if (static_cast<int32_t>(top) < 0) PlayerLoseGame();
    }
    if (y < 0 || cy < 0) {
        PlayerLoseGame(); // locked above the well
        return;
    }
    const int32_t index = y * GRID_COLUMNS + x;
    if (index < 0 || index >= GRID_CELLS) return;

    sCritter &cell = _critters[index];
    cell.type = critter.type;
    cell.color = critter.color;
    cell.anim = critter.minAnim;
    cell.minAnim = critter.minAnim;
    cell.maxAnim = critter.maxAnim;
    cell.timer = 0;
    cell.maxtimer = 8;
    cell.animInAction = true;
    cell.rotationInAction = false;
    cell.angle = 0.0f;
    cell.yFall = 0;
    cell.willDisappear = false;
    cell.willMoxel = false;
    cell.spongeValue = 0;
    LaunchNeighbourhood(x, y);
}

// A wobble restarts the sprite animation, or on a blob may start a spin. The draw is
// made for empty cells too.
void CPlayer::LaunchAnimation(int32_t x, int32_t y) {
    if (x < 0 || x >= GRID_COLUMNS || y < 0 || y >= GRID_ROWS) return;
    sCritter &cell = _critters[y * GRID_COLUMNS + x];
    if (Match().EffectRandomBelow(2) == 0) {
        cell.anim = cell.minAnim;
        cell.animInAction = true;
    } else if (cell.type == CRITTER_BLOB) {
        cell.rotationInAction = true;
    }
}

// The cells beside and below, never the one directly above.
void CPlayer::LaunchNeighbourhood(int32_t x, int32_t y) {
    LaunchAnimation(x + 1, y);
    LaunchAnimation(x - 1, y);
    LaunchAnimation(x + 1, y + 1);
    LaunchAnimation(x - 1, y + 1);
    LaunchAnimation(x + 1, y - 1);
    LaunchAnimation(x - 1, y - 1);
    LaunchAnimation(x, y + 1);
}

bool CPlayer::canFall(int32_t index) {
    return _critters[index].type != CRITTER_EMPTY && index + GRID_COLUMNS < GRID_CELLS &&
           _critters[index + GRID_COLUMNS].type == CRITTER_EMPTY;
}

bool CPlayer::isStillFalling() {
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        if (_critters[i].type != CRITTER_EMPTY && _critters[i].yFall > 0) return true;
        if (canFall(i)) return true;
    }
    return false;
}

bool CPlayer::AnyCanStillFall() {
    for (int32_t i = 0; i < GRID_CELLS; ++i)
        if (canFall(i)) return true;
    return false;
}

// A loser never shows a star.
bool CPlayer::IsLoser() {
    if (_lose) _starCompletion = 0.0f;
    return _lose;
}

void CPlayer::PlayerLoseGame() { _lose = true; }

// Once either board has lost, every 38th call clears this well's bottom row; gravity
// brings the rest down for the next clearing.
bool CPlayer::IsGameFinished(CPlayer *other) {
    if (!IsLoser() && !other->IsLoser()) return false;
    _fallingtimer += 1;
    if (_fallingtimer < kDrainInterval) return true;
    _fallingtimer = 0;
    for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
        sCritter &cell = _critters[(GRID_ROWS - 1) * GRID_COLUMNS + column];
        if (cell.type == CRITTER_EMPTY) continue;
        AddSpark(column, GRID_ROWS - 1, cell.type, cell.color, cell.anim);
        cell.type = CRITTER_EMPTY;
        Match().Hear(SOUND_COMBO_1, 1);
    }
    return true;
}

bool CPlayer::IsThereSomeMoxelLeft(CPlayer *other) {
    if (!IsLoser() && !other->IsLoser()) return false;
    for (const sCritter &cell : _critters)
        if (cell.type != CRITTER_EMPTY) return false;
    return true;
}
