#include "match/rules/CPlayer.h"

#include "match/rules/match.h"

// Every rule waits until nothing falls, scans row by row from the top and each row
// from the left, and resolves at most once per frame; each resolution that destroys
// something is one more step of the chain.

namespace {

bool InGrid(int32_t x, int32_t y) { return x >= 0 && x < GRID_COLUMNS && y >= 0 && y < GRID_ROWS; }

// The flood fills try the neighbours right, below, above, left.
constexpr int32_t kFillSteps[4][2] = {{1, 0}, {0, 1}, {0, -1}, {-1, 0}};

int32_t CountMarked(const sCritter *cells) {
    int32_t count = 0;
    for (int32_t i = 0; i < GRID_CELLS; ++i)
        if (cells[i].willMoxel) ++count;
    return count;
}

} // namespace

void CPlayer::FindMatches(CPlayer *other) {
    if (isStillFalling()) return;
    for (sCritter &cell : _critters) {
        cell.willDisappear = false;
        cell.willMoxel = false;
    }

    // Touching critters of different types and one colour: an animal and its food.
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        sCritter &cell = _critters[i];
        if (cell.type == CRITTER_EMPTY) continue;
        const int32_t x = i % GRID_COLUMNS;
        const int32_t y = i / GRID_COLUMNS;
        if (isCompatible(cell.type, cell.color, x + 1, y)) {
            cell.willDisappear = true;
            AddSpark(x, y, cell.type, cell.color, cell.anim);
        }
        if (isCompatible(cell.type, cell.color, x, y + 1)) {
            cell.willDisappear = true;
            AddSpark(x, y, cell.type, cell.color, cell.anim);
        }
    }

    int32_t n = 0;
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        if (!_critters[i].willDisappear) continue;
        DestroyBlackNeighbours(i % GRID_COLUMNS, i / GRID_COLUMNS);
        _critters[i].type = CRITTER_EMPTY;
        ++n;
    }
    if (n > 0) {
        const int32_t v = ChainStep();
        AddScore(v * n);
        other->AddBlackCritter(v * n, false);
    }
}

bool CPlayer::isCompatible(int8_t type, int32_t color, int32_t x, int32_t y) {
    if (!InGrid(x, y)) return false;
    sCritter &cell = _critters[y * GRID_COLUMNS + x];
    if (cell.type == CRITTER_EMPTY || cell.type == type || cell.color != color) return false;
    cell.willDisappear = true;
    AddSpark(x, y, cell.type, cell.color, cell.anim);
    return true;
}

// Destroyed black critters do not count in a step's size.
void CPlayer::isBlackDestroy(int32_t x, int32_t y) {
    if (!InGrid(x, y)) return;
    sCritter &cell = _critters[y * GRID_COLUMNS + x];
    if (cell.type != CRITTER_BLOB || cell.color != COLOR_BLACK) return;
    cell.type = CRITTER_EMPTY;
    AddSpark(x, y, CRITTER_BLOB, COLOR_BLACK, cell.anim);
}

void CPlayer::DestroyBlackNeighbours(int32_t x, int32_t y) {
    isBlackDestroy(x + 1, y);
    isBlackDestroy(x - 1, y);
    isBlackDestroy(x, y + 1);
    isBlackDestroy(x, y - 1);
}

// Only the first large enough group in scan order goes this frame; another one
// completed by the same pair goes on a later frame.
void CPlayer::FindMoxelMatches(CPlayer *other) {
    if (isStillFalling()) return;
    CleanWillMoxelGrid();
    bool found = false;
    for (int32_t i = 0; i < GRID_CELLS && !found; ++i) {
        if (_critters[i].type == CRITTER_EMPTY) continue;
        CleanWillMoxelGrid();
        GoRecurseTheMoxels(i % GRID_COLUMNS, i / GRID_COLUMNS, _critters[i].color);
        found = MoxelCombinaison();
    }
    if (!found) CleanWillMoxelGrid();

    int32_t n = 0;
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        sCritter &cell = _critters[i];
        if (!cell.willMoxel) continue;
        const int32_t x = i % GRID_COLUMNS;
        const int32_t y = i / GRID_COLUMNS;
        DestroyBlackNeighbours(x, y);
        AddSpark(x, y, cell.type, cell.color, cell.anim);
        cell.type = CRITTER_EMPTY;
        ++n;
    }
    if (n > 0) {
        const int32_t v = ChainStep();
        other->AddBlackCritter(v * n, false);
        AddScore(v * n);
    }
}

// A critter marks itself only together with a same-coloured neighbour, so a lone
// critter's group counts 0.
bool CPlayer::GoRecurseTheMoxels(int32_t x, int32_t y, int32_t color) {
    if (!InGrid(x, y) || color == COLOR_BLACK) return false;
    for (const auto &step : kFillSteps) {
        const int32_t nx = x + step[0];
        const int32_t ny = y + step[1];
        if (!isMoxelCompatible(nx, ny, color) || _critters[ny * GRID_COLUMNS + nx].willMoxel) continue;
        _critters[y * GRID_COLUMNS + x].willMoxel = true;
        _critters[ny * GRID_COLUMNS + nx].willMoxel = true;
        GoRecurseTheMoxels(nx, ny, color);
    }
    return true;
}

bool CPlayer::isMoxelCompatible(int32_t x, int32_t y, int32_t color) {
    if (!InGrid(x, y)) return false;
    const sCritter &cell = _critters[y * GRID_COLUMNS + x];
    return cell.type != CRITTER_EMPTY && cell.color == color;
}

// A drop with the sponges of its colour joined to it through sponges; sponges alone
// never go.
void CPlayer::FindWaterMatches(CPlayer *other) {
    if (isStillFalling()) return;
    CleanWillMoxelGrid();
    bool found = false;
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        sCritter &drop = _critters[i];
        if (drop.type != CRITTER_DROP) continue;
        const int32_t x = i % GRID_COLUMNS;
        const int32_t y = i / GRID_COLUMNS;
        // A drop the fill cannot leave (no sponge of its colour beside it) is a group
        // of one, too small: searching would only mark and clear the drop itself.
        const auto fillEnters = [&](int32_t cx, int32_t cy) {
            return InGrid(cx, cy) && drop.color != COLOR_BLACK &&
                   _critters[cy * GRID_COLUMNS + cx].type == CRITTER_SPONGE &&
                   _critters[cy * GRID_COLUMNS + cx].color == drop.color;
        };
        if (_groupWater >= 2 && !fillEnters(x - 1, y) && !fillEnters(x + 1, y) && !fillEnters(x, y - 1) &&
            !fillEnters(x, y + 1))
            continue;
        drop.willMoxel = true;
        GoRecurseTheWaterMoxels(x - 1, y, drop.color);
        GoRecurseTheWaterMoxels(x + 1, y, drop.color);
        GoRecurseTheWaterMoxels(x, y - 1, drop.color);
        GoRecurseTheWaterMoxels(x, y + 1, drop.color);
        if (WaterMoxelCombinaison()) {
            found = true;
            break;
        }
        CleanWillMoxelGrid();
    }
    if (found)
        AbsorbDrops();
    else
        CleanWillMoxelGrid();

    int32_t n = 0;
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        sCritter &cell = _critters[i];
        if (!cell.willMoxel) continue;
        AddSpark(i % GRID_COLUMNS, i / GRID_COLUMNS, cell.type, cell.color, cell.anim);
        cell.type = CRITTER_EMPTY;
        ++n;
    }
    if (n > 0) {
        const int32_t v = ChainStep();
        other->AddWater(2 * v);
        RemoveWater(v);
        other->MakeWave();
        AddScore(v * n);
    }
}

// The fill passes through sponges of the colour only, never through another drop.
int32_t CPlayer::GoRecurseTheWaterMoxels(int32_t x, int32_t y, int32_t color) {
    if (!InGrid(x, y) || color == COLOR_BLACK) return 0;
    sCritter &cell = _critters[y * GRID_COLUMNS + x];
    if (cell.type != CRITTER_SPONGE || cell.color != color) return 0;
    cell.willMoxel = true;
    for (const auto &step : kFillSteps) {
        const int32_t nx = x + step[0];
        const int32_t ny = y + step[1];
        if (!isSame(nx, ny, color, CRITTER_SPONGE) || _critters[ny * GRID_COLUMNS + nx].willMoxel) continue;
        cell.willMoxel = true;
        _critters[ny * GRID_COLUMNS + nx].willMoxel = true;
        GoRecurseTheWaterMoxels(nx, ny, color);
    }
    return 0;
}

bool CPlayer::isSame(int32_t x, int32_t y, int32_t color, int8_t type) {
    if (!InGrid(x, y)) return false;
    const sCritter &cell = _critters[y * GRID_COLUMNS + x];
    return cell.type == type && cell.color == color && !cell.willDisappear;
}

// One step only: a drop taken along does not extend the group.
void CPlayer::AbsorbDrops() {
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        const sCritter &cell = _critters[i];
        if (cell.type != CRITTER_SPONGE || !cell.willMoxel) continue;
        const int32_t x = i % GRID_COLUMNS;
        const int32_t y = i / GRID_COLUMNS;
        AbsorbSingleGoutte(x + 1, y, cell.color);
        AbsorbSingleGoutte(x - 1, y, cell.color);
        AbsorbSingleGoutte(x, y + 1, cell.color);
        AbsorbSingleGoutte(x, y - 1, cell.color);
    }
}

void CPlayer::AbsorbSingleGoutte(int32_t x, int32_t y, int32_t color) {
    if (!InGrid(x, y)) return;
    sCritter &cell = _critters[y * GRID_COLUMNS + x];
    if (cell.type == CRITTER_DROP && cell.color == color) cell.willMoxel = true;
}

void CPlayer::CleanWillMoxelGrid() {
    for (sCritter &cell : _critters) cell.willMoxel = false;
}

bool CPlayer::MoxelCombinaison() { return CountMarked(_critters) >= _groupBlob; }

bool CPlayer::WaterMoxelCombinaison() { return CountMarked(_critters) >= _groupWater; }

// The step's number multiplies its score and what it sends; the first five steps each
// have their sound, and the step is told (the second and later bring up the banners).
int32_t CPlayer::ChainStep() {
    _comboValue += 1;
    const int32_t v = _comboValue;
    if (v >= 1 && v <= 5) Match().Hear(static_cast<ENUM_BOARD_SOUND>(SOUND_COMBO_1 + v - 1), 7);
    Match().Tell(EVENT_CHAIN_STEP, Side(), v);
    return v;
}
