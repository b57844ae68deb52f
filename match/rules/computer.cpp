#include "match/rules/CPlayer.h"

#include <algorithm>
#include <cstdlib>

#include "match/rules/match.h"
#include "match/rules/planner.h"

// The computer has no plan: every frame it looks at the top critter of each column,
// picks a column and a way up for the pair, nudges the pair one step towards that and
// lets it fall at its own speed. Its strength is its speed.

namespace {

constexpr float kSlideSpeed = 4.0f;
constexpr int32_t kDropFactor = 12;
// A matching column stacked up to this row or higher is left alone.
constexpr int32_t kHighestTarget = 4;
// One frame in this many, an unplanned quarter turn.
constexpr int32_t kMatchTurnOdds = 2000;
constexpr int32_t kSpaceTurnOdds = 1500;

// Rotation codes of the pair.
constexpr int16_t kSecondAbove = 1, kSecondBelow = 3;

// The critter under the lowest empty cell among rows 9 to 0, or null when the column is
// empty or filled in every one of those rows.
const sCritter *TopCritter(const sCritter *grid, int32_t column) {
    for (int32_t row = GRID_ROWS - 2; row >= 0; --row) {
        if (grid[row * GRID_COLUMNS + column].type != CRITTER_EMPTY) continue;
        const sCritter &below = grid[(row + 1) * GRID_COLUMNS + column];
        return below.type != CRITTER_EMPTY ? &below : nullptr;
    }
    return nullptr;
}

bool Upright(int16_t rotation) { return rotation == kSecondAbove || rotation == kSecondBelow; }

} // namespace

void CPlayer::ComputerPlays() {
    sHand &hand = _critterInHand;
    if (hand.critter[0].type == CRITTER_EMPTY) return;
    if (_plans) {
        PlannerPlays();
        return;
    }
    sPossibility target;
    if (FindTopMatch(&target))
        PlaceForMatch(&target);
    else
        PlaceForSpace();
    CalculateCritter2Position();
    // Touching down, the pair drops at once and locks on the first frame it rests,
    // without the lock delay.
    if (CpuHasCritterUnderHim()) {
        _correctionTimer = 0;
        hand.speedfactor = kDropFactor;
    } else {
        hand.speedfactor = _computerSpeed;
    }
    MoveCritterInHand();
}

// The leftmost column whose top critter suits one of the pair: in blob mode the same
// colour; among animals and foods the other kind of that colour; in water mode a drop on
// a sponge of its colour (or the reverse) first, then the same kind of that colour.
bool CPlayer::FindTopMatch(sPossibility *possibility) {
    const sHand &hand = _critterInHand;
    if (hand.critter[0].type == CRITTER_EMPTY) return false;
    const sCritter &first = hand.critter[0];
    const sCritter &second = hand.critter[1];
    for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
        const int8_t t = GetTopTypeOfColumn(column);
        const int32_t k = GetTopColorOfColumn(column);
        if (t == CRITTER_EMPTY) continue;
        const bool firstKind = first.color == k && first.type == t;
        const bool secondKind = second.color == k && second.type == t;
        const bool firstOther = first.color == k && first.type != t;
        const bool secondOther = second.color == k && second.type != t;
        int32_t which = -1;
        switch (_gameMode) {
        case GAMEMODE_WATER: which = firstOther ? 0 : secondOther ? 1 : firstKind ? 0 : secondKind ? 1 : -1; break;
        case GAMEMODE_BLOB: which = firstKind ? 0 : secondKind ? 1 : -1; break;
        default: which = firstOther ? 0 : secondOther ? 1 : -1; break;
        }
        if (which < 0) continue;
        possibility->column = column;
        possibility->whichCritterInHand = which;
        return true;
    }
    return false;
}

// The matching critter goes underneath so that it lands on the column's top.
void CPlayer::PlaceForMatch(sPossibility *possibility) {
    sHand &hand = _critterInHand;
    if (hand.critter[0].type == CRITTER_EMPTY) return;
    if (GetColumnAltitude(possibility->column) < kHighestTarget) {
        PlaceForSpace();
        return;
    }
    const int16_t wanted = possibility->whichCritterInHand == 1 ? kSecondBelow : kSecondAbove;
    if (hand.rotation != wanted) RotateCritterInHand();
    if (Match().RandomBelow(kMatchTurnOdds) == 3) RotateCritterInHand();
    CalculateCritter2Position();
    SlideTowards(possibility->column * CELL_WIDTH);
}

// To the lowest column: upright when its right neighbour stands two rows apart or
// more, lying flat otherwise.
void CPlayer::PlaceForSpace() {
    sHand &hand = _critterInHand;
    if (hand.critter[0].type == CRITTER_EMPTY) return;
    if (Match().RandomBelow(kSpaceTurnOdds) == 3) RotateCritterInHand();
    const int32_t column = GetLowerColumn();
    const int32_t step = std::abs(GetColumnAltitude(column + 1) - GetColumnAltitude(column));
    const bool wantUpright = step >= 2;
    if (wantUpright != Upright(hand.rotation)) RotateCritterInHand();
    CalculateCritter2Position();
    SlideTowards(column * CELL_WIDTH);
}

// Unlike a player, the computer steers in the middle of a slide too, and a refused
// look-ahead can stop the pair between two columns.
void CPlayer::SlideTowards(int32_t targetX) {
    sHand &hand = _critterInHand;
    const float target = static_cast<float>(targetX);
    if (target < hand.x) {
        hand.speedx = -kSlideSpeed;
        if (!anticipateMove()) hand.speedx = 0.0f;
    }
    if (target > hand.x) {
        hand.speedx = kSlideSpeed;
        if (!anticipateMove()) hand.speedx = 0.0f;
    }
}

int32_t CPlayer::GetTopColorOfColumn(int32_t column) {
    const sCritter *top = TopCritter(_critters, column);
    return top ? top->color : -1;
}

int8_t CPlayer::GetTopTypeOfColumn(int32_t column) {
    const sCritter *top = TopCritter(_critters, column);
    return top ? top->type : CRITTER_EMPTY;
}

// Ties go to the leftmost column; with every column full, column 0.
int32_t CPlayer::GetLowerColumn() {
    int32_t lowest = 0;
    int32_t lowestAltitude = GetColumnAltitude(0);
    for (int32_t column = 1; column < GRID_COLUMNS; ++column) {
        const int32_t altitude = GetColumnAltitude(column);
        if (altitude > lowestAltitude) {
            lowest = column;
            lowestAltitude = altitude;
        }
    }
    return lowest;
}

// The row of the column's lowest empty cell, 0 when only row 0 or nothing is free.
// Past the right wall the column folds back (column 5's right neighbour is column 2),
// and a negative column is taken as column 2.
int32_t CPlayer::GetColumnAltitude(int32_t column) {
    if (column >= GRID_COLUMNS) column -= 4;
    if (column < 0) column = 2;
    for (int32_t row = GRID_ROWS - 1; row >= 0; --row)
        if (_critters[row * GRID_COLUMNS + column].type == CRITTER_EMPTY) return row;
    return 0;
}

// Only the first critter is looked at.
bool CPlayer::CpuHasCritterUnderHim() {
    const sHand &hand = _critterInHand;
    if (hand.critter[0].type == CRITTER_EMPTY) return false;
    const int32_t column = static_cast<int32_t>(hand.x) / CELL_WIDTH;
    const int32_t row = static_cast<int32_t>(hand.y) / CELL_HEIGHT;
    return isCritter(column, row + 1);
}

// Below the floor counts as occupied.
bool CPlayer::isCritter(int32_t x, int32_t y) {
    if (x < 0 || x >= GRID_COLUMNS || y < 0) return false;
    if (y >= GRID_ROWS) return true;
    return _critters[y * GRID_COLUMNS + x].type != CRITTER_EMPTY;
}

// The planning computer searches over the pair's first frames, a fixed share a frame,
// from the well and the queue alone, and heads for the best place found so far; it
// steers with the same steps as the others: one quarter turn at a time the short way
// round, the slide set every frame, its own fall speed, and the drop at once when the
// pair, in its place, touches down.
void CPlayer::PlannerPlays() {
    sHand &hand = _critterInHand;
    const sPlanRules rules{_gameMode, _groupBlob, _groupWater};
    if (_plannedPair != _currentPieceInPot) {
        BeginPlan(_planSearch, *this, rules);
        _plannedPair = _currentPieceInPot;
    } else {
        PlanStep(_planSearch, rules);
    }
    _plan = PlanChoice(_planSearch);
    // A slide starts only when it ends in the air with the pair as it stands, so the pair
    // turns only between slides: the plan may change while the search goes on.
    const bool onColumn = static_cast<int32_t>(hand.x) % CELL_WIDTH == 0;
    if (hand.rotation != _plan.rotation && onColumn) {
        // The short way round, unless its next quarter would swing the second critter
        // into a wall (which would push the whole pair a column over): then the other
        // way, or not yet.
        const int32_t turns = (_plan.rotation - hand.rotation + 4) % 4;
        const float x = hand.x;
        const auto fits = [x](int32_t rotation) {
            return !(rotation == 2 && x < CELL_WIDTH) && !(rotation == 4 && x > (GRID_COLUMNS - 2) * CELL_WIDTH);
        };
        const int32_t ahead = hand.rotation == 4 ? 1 : hand.rotation + 1;
        const int32_t back = hand.rotation == 1 ? 4 : hand.rotation - 1;
        const bool aheadFirst = turns != 3;
        if (fits(aheadFirst ? ahead : back))
            RotateCritterInHand(aheadFirst ? 1 : -1);
        else if (turns == 2 && fits(back))
            RotateCritterInHand(-1);
    }
    CalculateCritter2Position();
    const int32_t targetX = _plan.column * CELL_WIDTH;
    // A slide once begun runs to the next column: stopped between two, the pair would
    // be put back on a column when it comes to rest.
    if (onColumn && SlideEndsAloft(targetX)) SlideTowards(targetX);
    CalculateCritter2Position();
    const bool inPlace =
        hand.rotation == _plan.rotation && hand.sineSpeed == 0 && hand.x == static_cast<float>(targetX);
    const bool touching = CpuHasCritterUnderHim() || isCritter(static_cast<int32_t>(hand.x2) / CELL_WIDTH,
                                                               static_cast<int32_t>(hand.y2) / CELL_HEIGHT + 1);
    if (inPlace && touching) {
        _correctionTimer = 0;
        hand.speedfactor = kDropFactor;
    } else {
        hand.speedfactor = _computerSpeed;
    }
    MoveCritterInHand();
}

// A pair that comes to rest in the middle of a slide is put back on the column it
// left; so a slide starts only when the pair is still falling freely at its end.
bool CPlayer::SlideEndsAloft(int32_t targetX) {
    const sHand &hand = _critterInHand;
    const float x = hand.x;
    if (static_cast<float>(targetX) == x) return true;
    const int32_t step = static_cast<float>(targetX) > x ? 1 : -1;
    const float fall = std::min(8.0f, static_cast<float>(_computerSpeed) * _speedLevel) * 10.0f;
    const float critters[2][2] = {{hand.x, hand.y}, {hand.x2, hand.y2}};
    for (const auto &at : critters) {
        const int32_t column = static_cast<int32_t>(at[0]) / CELL_WIDTH;
        const int32_t below = static_cast<int32_t>(at[1] + fall) / CELL_HEIGHT + 1;
        if (at[1] + fall < 0.0f) continue;
        if (isCritter(column, below) || isCritter(column + step, below)) return false;
    }
    return true;
}
