#include "match/rules/planner.h"

#include <algorithm>
#include <array>

#include "match/rules/CDistributor.h"
#include "match/rules/match.h"

// The search looks at every place of the pair in hand, keeps the most promising wells
// and tries every place of the next pair on each. A well is worth the chain it could
// still fire (one critter, or for blobs two, dropped beside each column's top), less
// the danger of a tall stack; a chain fired on the way is worth its steps squared, but
// only once it is long enough, unless the well is in danger.

namespace {

constexpr int32_t kBeam = 8;                 // wells of the first pair the next pair is tried on
constexpr int32_t kPairTurnFrames = 10;      // frames a slide takes across one column
constexpr float kSpawnX = 3.0f * CELL_WIDTH; // where a pair comes in
constexpr int32_t kLongChain = 6;            // steps worth firing when not in danger
constexpr int32_t kComfortHeight = 6;        // stacks grow freely up to this many critters
constexpr int32_t kOuterEase = 2;            // rows more the columns 0, 1 and 5 hold freely
constexpr float kFastFall = 4.0f;            // pixels a frame from which the comfort shrinks
constexpr int32_t kWaterHeadroom = 4;        // rows kept free below where the water floats a critter out
// What two critters side by side that may go together are worth. In water mode,
// where nothing goes without a drop and enough sponges of its colour, sponges and
// drops kept together are what empties the well (against hard, groups of 4, level 1:
// 82% of 300 matches, against 66% at the blobs' worth).
constexpr int32_t kJoinWorth = 8, kWaterJoinWorth = 150;
constexpr int32_t kDangerGarbage = 6; // garbage waiting to land makes any chain worth it
constexpr int32_t kLost = 500000;     // a place that loses the round, taken only when all do

int32_t Index(int32_t column, int32_t row) { return row * GRID_COLUMNS + column; }

bool Empty(const sPlanCell &cell) { return cell.type == CRITTER_EMPTY; }

bool InGrid(int32_t x, int32_t y) { return x >= 0 && x < GRID_COLUMNS && y >= 0 && y < GRID_ROWS; }

constexpr int32_t kSteps[4][2] = {{1, 0}, {0, 1}, {0, -1}, {-1, 0}};

// Each column falls to the floor, keeping its order.
void Compact(sPlanWell &well) {
    for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
        int32_t to = GRID_ROWS - 1;
        for (int32_t row = GRID_ROWS - 1; row >= 0; --row) {
            const sPlanCell cell = well.cells[Index(column, row)];
            if (Empty(cell)) continue;
            if (to != row) {
                well.cells[Index(column, to)] = cell;
                well.cells[Index(column, row)] = sPlanCell{};
            }
            --to;
        }
    }
}

void DestroyBlack(sPlanWell &well, int32_t x, int32_t y) {
    for (const auto &step : kSteps) {
        const int32_t nx = x + step[0], ny = y + step[1];
        if (!InGrid(nx, ny)) continue;
        sPlanCell &cell = well.cells[Index(nx, ny)];
        if (cell.type == CRITTER_BLOB && cell.color == COLOR_BLACK) cell = sPlanCell{};
    }
}

// The cells joined to `from` through cells that `joins` accepts, marked; their count.
template <typename Joins>
int32_t Fill(const sPlanWell &well, int32_t from, bool *marked, Joins joins) {
    std::array<int32_t, GRID_CELLS> stack;
    int32_t top = 0, count = 0;
    stack[top++] = from;
    marked[from] = true;
    while (top > 0) {
        const int32_t i = stack[--top];
        ++count;
        const int32_t x = i % GRID_COLUMNS, y = i / GRID_COLUMNS;
        for (const auto &step : kSteps) {
            const int32_t nx = x + step[0], ny = y + step[1];
            if (!InGrid(nx, ny)) continue;
            const int32_t n = Index(nx, ny);
            if (marked[n] || !joins(well.cells[n])) continue;
            marked[n] = true;
            stack[top++] = n;
        }
    }
    return count;
}

// The first group in scan order that is large enough goes, with the black critters
// beside it.
bool BlobStep(sPlanWell &well, int32_t group) {
    bool seen[GRID_CELLS] = {};
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        const sPlanCell cell = well.cells[i];
        if (Empty(cell) || cell.color == COLOR_BLACK || seen[i]) continue;
        bool marked[GRID_CELLS] = {};
        const int8_t color = cell.color;
        const int32_t size =
            Fill(well, i, marked, [color](const sPlanCell &c) { return !Empty(c) && c.color == color; });
        for (int32_t j = 0; j < GRID_CELLS; ++j) seen[j] = seen[j] || marked[j];
        if (size < group) continue;
        for (int32_t j = 0; j < GRID_CELLS; ++j) {
            if (!marked[j]) continue;
            DestroyBlack(well, j % GRID_COLUMNS, j / GRID_COLUMNS);
            well.cells[j] = sPlanCell{};
        }
        return true;
    }
    return false;
}

// Every animal beside its food (to the right or below) goes at once, with the black
// critters beside them.
bool AnimalStep(sPlanWell &well) {
    bool marked[GRID_CELLS] = {};
    bool any = false;
    const auto pairs = [&](int32_t i, int32_t n) {
        const sPlanCell a = well.cells[i], b = well.cells[n];
        if (Empty(a) || Empty(b) || a.type == b.type || a.color != b.color) return;
        marked[i] = marked[n] = any = true;
    };
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        const int32_t x = i % GRID_COLUMNS, y = i / GRID_COLUMNS;
        if (x + 1 < GRID_COLUMNS) pairs(i, i + 1);
        if (y + 1 < GRID_ROWS) pairs(i, i + GRID_COLUMNS);
    }
    if (!any) return false;
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        if (!marked[i]) continue;
        DestroyBlack(well, i % GRID_COLUMNS, i / GRID_COLUMNS);
        well.cells[i] = sPlanCell{};
    }
    return true;
}

// The first drop in scan order joined to enough sponges of its colour goes with them,
// and so do the drops of that colour beside those sponges.
bool WaterStep(sPlanWell &well, int32_t group) {
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        const sPlanCell drop = well.cells[i];
        if (drop.type != CRITTER_DROP || drop.color == COLOR_BLACK) continue;
        const auto sponge = [&drop](const sPlanCell &c) { return c.type == CRITTER_SPONGE && c.color == drop.color; };
        bool marked[GRID_CELLS] = {};
        marked[i] = true;
        int32_t size = 1;
        const int32_t x = i % GRID_COLUMNS, y = i / GRID_COLUMNS;
        for (const auto &step : kSteps) {
            const int32_t nx = x + step[0], ny = y + step[1];
            if (!InGrid(nx, ny)) continue;
            const int32_t n = Index(nx, ny);
            if (!marked[n] && sponge(well.cells[n])) size += Fill(well, n, marked, sponge);
        }
        if (size < group || size == 1) continue;
        bool gone[GRID_CELLS] = {};
        for (int32_t j = 0; j < GRID_CELLS; ++j) {
            if (!marked[j]) continue;
            gone[j] = true;
            if (well.cells[j].type != CRITTER_SPONGE) continue;
            const int32_t sx = j % GRID_COLUMNS, sy = j / GRID_COLUMNS;
            for (const auto &step : kSteps) {
                const int32_t nx = sx + step[0], ny = sy + step[1];
                if (!InGrid(nx, ny)) continue;
                const sPlanCell &near = well.cells[Index(nx, ny)];
                if (near.type == CRITTER_DROP && near.color == well.cells[j].color) gone[Index(nx, ny)] = true;
            }
        }
        for (int32_t j = 0; j < GRID_CELLS; ++j)
            if (gone[j]) well.cells[j] = sPlanCell{};
        return true;
    }
    return false;
}

bool Land(sPlanWell &well, int32_t column, sPlanCell critter) {
    for (int32_t row = GRID_ROWS - 1; row >= 0; --row) {
        sPlanCell &cell = well.cells[Index(column, row)];
        if (!Empty(cell)) continue;
        cell = critter;
        return true;
    }
    return false;
}

sPlanCell CellOf(const sCritter &critter) { return {critter.type, static_cast<int8_t>(critter.color)}; }

int32_t SecondColumn(sPlacement placement) {
    return placement.column + (placement.rotation == 2 ? -1 : placement.rotation == 4 ? 1 : 0);
}

bool Drop(sPlanWell &well, const sPlanCell *pair, sPlacement placement) {
    const int32_t other = SecondColumn(placement);
    if (placement.column < 0 || placement.column >= GRID_COLUMNS || other < 0 || other >= GRID_COLUMNS) return false;
    if (placement.rotation == 3) return Land(well, other, pair[1]) && Land(well, placement.column, pair[0]);
    return Land(well, placement.column, pair[0]) && Land(well, other, pair[1]);
}

void Heights(const sPlanWell &well, int32_t *heights) {
    for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
        heights[column] = 0;
        for (int32_t row = GRID_ROWS - 1; row >= 0 && !Empty(well.cells[Index(column, row)]); --row) ++heights[column];
    }
}

struct sSearch {
    const sPlanRules &rules;
    // Critters a column may hold at ease, and from which any chain is worth firing.
    int32_t comfort = kComfortHeight;
    // The tallest stack the well keeps: in water mode the critters above the water's
    // float-out line lose the round.
    int32_t ceiling = GRID_ROWS;
    int32_t resolved = 0;

    bool Overflows(const sPlanWell &well) const {
        int32_t heights[GRID_COLUMNS];
        Heights(well, heights);
        return *std::max_element(heights, heights + GRID_COLUMNS) > ceiling;
    }

    int32_t Resolve(sPlanWell &well) {
        ++resolved;
        return ResolveWell(well, rules);
    }

    // The longest chain one trigger beside a column's top would fire.
    int32_t Potential(const sPlanWell &well, const int32_t *heights) {
        int32_t best = 0;
        const int32_t need = rules.gameMode == GAMEMODE_BLOB ? 2 : 1;
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            if (heights[column] + need > GRID_ROWS - 2) continue;
            const int32_t row = GRID_ROWS - 1 - heights[column];
            int8_t tried[4][2];
            int32_t nbTried = 0;
            const int32_t near[4][2] = {{column - 1, row}, {column + 1, row}, {column, row + 1}, {column - 1, row - 1}};
            for (const auto &at : near) {
                if (!InGrid(at[0], at[1])) continue;
                const sPlanCell cell = well.cells[Index(at[0], at[1])];
                if (Empty(cell) || cell.color == COLOR_BLACK) continue;
                sPlanCell trigger{};
                trigger.color = cell.color;
                switch (rules.gameMode) {
                case GAMEMODE_BLOB: trigger.type = CRITTER_BLOB; break;
                case GAMEMODE_WATER:
                    if (cell.type != CRITTER_SPONGE) continue;
                    trigger.type = CRITTER_DROP;
                    break;
                default: trigger.type = cell.type == CRITTER_ANIMAL ? CRITTER_FOOD : CRITTER_ANIMAL; break;
                }
                bool again = false;
                for (int32_t t = 0; t < nbTried; ++t)
                    again = again || (tried[t][0] == trigger.type && tried[t][1] == trigger.color);
                if (again) continue;
                tried[nbTried][0] = trigger.type;
                tried[nbTried][1] = trigger.color;
                ++nbTried;
                sPlanWell trial = well;
                for (int32_t k = 0; k < need; ++k) Land(trial, column, trigger);
                best = std::max(best, Resolve(trial));
            }
        }
        return best;
    }

    // How good a resting well is to build on.
    int32_t Worth(const sPlanWell &well) {
        int32_t heights[GRID_COLUMNS];
        Heights(well, heights);
        const int32_t potential = Potential(well, heights);
        int32_t worth = potential * potential * 60 + potential * 20;
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            const int32_t h = heights[column];
            // The columns away from where the pairs come in hold more at ease: filled
            // while the pairs still reach them, they leave the middle free (against hard,
            // water mode, 400 matches: level 1 93% from 81%, level 10 24% from 18.5%).
            const int32_t ease = column >= 2 && column <= 4 ? comfort : comfort + kOuterEase;
            if (h > ease) worth -= (h - ease) * (h - ease) * 40;
            // The pairs come in over columns 2 to 4: a stack there loses the round soonest.
            if (column >= 2 && column <= 4 && h >= comfort + 3) worth -= 4000;
        }
        for (int32_t i = 0; i < GRID_CELLS; ++i) {
            const sPlanCell cell = well.cells[i];
            if (Empty(cell)) continue;
            if (cell.color == COLOR_BLACK) {
                worth -= 6;
                continue;
            }
            const int32_t x = i % GRID_COLUMNS, y = i / GRID_COLUMNS;
            // Blobs join any blob of their colour, animals and foods their own kind; in
            // water mode a sponge joins the sponges and drops of its colour, but two drops
            // never go together.
            const auto joined = [&](int32_t n) {
                const sPlanCell other = well.cells[n];
                if (Empty(other) || other.color != cell.color) return false;
                switch (rules.gameMode) {
                case GAMEMODE_BLOB: return true;
                case GAMEMODE_WATER: return cell.type == CRITTER_SPONGE || other.type == CRITTER_SPONGE;
                default: return other.type == cell.type;
                }
            };
            const int32_t join = rules.gameMode == GAMEMODE_WATER ? kWaterJoinWorth : kJoinWorth;
            if (x + 1 < GRID_COLUMNS && joined(i + 1)) worth += join;
            if (y + 1 < GRID_ROWS && joined(i + GRID_COLUMNS)) worth += join;
        }
        return worth;
    }
};

// What a chain fired now is worth: little until it is long enough to hurt, unless the
// well cannot wait.
int32_t FiredWorth(int32_t steps, bool danger) {
    if (steps == 0) return 0;
    if (danger || steps >= kLongChain) return 5000 + steps * steps * 400;
    return -150 * (kLongChain - steps);
}

// Whether a pair at (x, y) falling `fall` pixels a frame can slide to the placement
// before it falls below a stack it crosses.
bool Reachable(float x, float y, float fall, const int32_t *heights, sPlacement placement) {
    const int32_t from = static_cast<int32_t>(x) / CELL_WIDTH;
    // The pair turns where it comes in, so a lying or turned-over pair first swings
    // through the columns beside it.
    const int32_t swing = placement.rotation == 1 ? 0 : 1;
    const int32_t lo = std::max(0, std::min({from - swing, placement.column, SecondColumn(placement)}));
    const int32_t hi = std::min(GRID_COLUMNS - 1, std::max({from + swing, placement.column, SecondColumn(placement)}));
    const float depth = placement.rotation == 3 ? 2.0f * CELL_HEIGHT : CELL_HEIGHT;
    for (int32_t column = lo; column <= hi; ++column) {
        const int32_t distance = std::abs(column - from);
        const float frames = static_cast<float>(std::max(distance, 1) * kPairTurnFrames);
        const float bottom = y + fall * frames + depth;
        // A little to spare: the pair must not come to rest on the way.
        if (bottom > static_cast<float>((GRID_ROWS - heights[column]) * CELL_HEIGHT) - 4.0f) return false;
    }
    return true;
}

constexpr sPlacement kPlacements[] = {
    {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3},
    {5, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4},
};

} // namespace

int32_t ComputerSpeedFor(int32_t difficulty, int32_t level) {
    return (difficulty >= DIFFICULTY_PLANNER ? DIFFICULTY_HARD : difficulty) + level;
}

sPlanWell PlanWellOf(const CPlayer &board) {
    sPlanWell well{};
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        well.cells[i].type = board._critters[i].type;
        well.cells[i].color = static_cast<int8_t>(board._critters[i].color);
    }
    return well;
}

bool DropPair(sPlanWell &well, const sCritter &first, const sCritter &second, sPlacement placement) {
    const sPlanCell pair[2] = {CellOf(first), CellOf(second)};
    return Drop(well, pair, placement);
}

int32_t ResolveWell(sPlanWell &well, const sPlanRules &rules) {
    int32_t steps = 0;
    for (;;) {
        Compact(well);
        bool went = false;
        switch (rules.gameMode) {
        case GAMEMODE_BLOB: went = BlobStep(well, rules.groupBlob); break;
        case GAMEMODE_WATER: went = WaterStep(well, rules.groupWater); break;
        default: went = AnimalStep(well); break;
        }
        if (!went) return steps;
        ++steps;
    }
}

void BeginPlan(sPlanSearch &plan, const CPlayer &board, const sPlanRules &rules) {
    plan = sPlanSearch{};
    sSearch search{rules};
    const sHand &hand = board._critterInHand;
    plan.start = PlanWellOf(board);
    search.Resolve(plan.start);
    plan.pair[0] = CellOf(hand.critter[0]);
    plan.pair[1] = CellOf(hand.critter[1]);
    if (const sHand *next = board.Match().queue.PairAt(board._currentPieceInPot)) {
        plan.next[0] = CellOf(next->critter[0]);
        plan.next[1] = CellOf(next->critter[1]);
    }
    int32_t heights[GRID_COLUMNS];
    Heights(plan.start, heights);
    int32_t staged = 0;
    for (const sCritter &garbage : board._blackcritters) staged += garbage.type != CRITTER_EMPTY;
    // A fast pair reaches fewer columns over a tall stack; in water mode the water
    // lifts the stack towards the top, where it floats out and loses.
    const float fall = std::min(8.0f, static_cast<float>(board._computerSpeed) * board._speedLevel);
    plan.ceiling = GRID_ROWS;
    if (rules.gameMode == GAMEMODE_WATER) {
        // A critter loses where its row's top is above the water's lowest swell.
        const float surface = 100.0f + 3.0f * board._destWaterLevel - 24.0f;
        const int32_t lowestSafeRow = static_cast<int32_t>((414.0f - surface) / CELL_HEIGHT) + 1;
        plan.ceiling = std::clamp(GRID_ROWS - lowestSafeRow, 3, GRID_ROWS);
    }
    // Water mode's stacks play best kept low: the water only ever comes back down by chains.
    plan.comfort = (rules.gameMode == GAMEMODE_WATER ? plan.ceiling - kWaterHeadroom : kComfortHeight) -
                   (fall >= kFastFall ? 2 : 0);
    plan.comfort = std::max(plan.comfort, 1);
    // Past the comfort height any chain is worth firing: waiting for a long one loses
    // more rounds than it wins (against hard, 92% of blob matches at level 1 and 66% at
    // level 10 with two rows more to spare, against 100% and 99%).
    plan.danger = staged >= kDangerGarbage || *std::max_element(heights, heights + GRID_COLUMNS) >= plan.comfort;
    search.comfort = plan.comfort;
    search.ceiling = plan.ceiling;
    plan.fall = std::min(8.0f, static_cast<float>(board._computerSpeed) * std::max(board._speedLevel, 0.5f));

    struct sCandidate {
        sPlacement placement;
        int32_t fired;
        int32_t score;
    };
    sCandidate candidates[std::size(kPlacements)];
    int32_t count = 0;
    for (const sPlacement placement : kPlacements) {
        if (!Reachable(hand.x, hand.y, plan.fall, heights, placement)) continue;
        sPlanWell well = plan.start;
        if (!Drop(well, plan.pair, placement)) continue;
        // The pair floats out as it locks, or what the chain leaves does.
        const bool lands = !search.Overflows(well);
        sCandidate &c = candidates[count++];
        c.placement = placement;
        c.fired = FiredWorth(search.Resolve(well), plan.danger);
        c.score = c.fired + search.Worth(well) - (lands && !search.Overflows(well) ? 0 : kLost);
    }
    if (count == 0) {
        plan.beam[0] = {static_cast<int32_t>(hand.x) / CELL_WIDTH, hand.rotation};
        return;
    }
    // Ties keep the order of the placements, so the plan never depends on the sort.
    std::stable_sort(candidates, candidates + count,
                     [](const sCandidate &a, const sCandidate &b) { return a.score > b.score; });
    plan.beamSize = std::min(count, PLAN_BEAM);
    for (int32_t b = 0; b < plan.beamSize; ++b) {
        plan.beam[b] = candidates[b].placement;
        plan.fired[b] = candidates[b].fired;
        plan.score[b] = candidates[b].score;
    }
    // Without the next pair the first pair's places are all there is to weigh.
    if (plan.next[0].type == CRITTER_EMPTY) plan.tried = plan.beamSize;
}

bool PlanStep(sPlanSearch &plan, const sPlanRules &rules) {
    if (plan.tried >= plan.beamSize) return true;
    sSearch search{rules};
    search.comfort = plan.comfort;
    search.ceiling = plan.ceiling;
    const int32_t b = plan.tried++;
    sPlanWell landed = plan.start;
    Drop(landed, plan.pair, plan.beam[b]);
    search.Resolve(landed);
    int32_t heights[GRID_COLUMNS];
    Heights(landed, heights);
    int32_t best = -1000000;
    // The next pair comes in where every pair does, over the well the first one left
    // (against hard, water mode at level 10, 300 matches: 36% from 24%).
    for (const sPlacement placement : kPlacements) {
        if (!Reachable(kSpawnX, 0.0f, plan.fall, heights, placement)) continue;
        sPlanWell well = landed;
        if (!Drop(well, plan.next, placement) || search.Overflows(well)) continue;
        const int32_t fired = FiredWorth(search.Resolve(well), plan.danger);
        best = std::max(best, fired * 9 / 10 + search.Worth(well));
    }
    plan.score[b] = plan.fired[b] + best;
    return plan.tried >= plan.beamSize;
}

// Until the next pair has been tried on a place, the first pair's own order holds;
// then the best of the places tried, the earlier on a tie.
sPlacement PlanChoice(const sPlanSearch &plan) {
    int32_t best = 0;
    for (int32_t b = 1; b < plan.tried; ++b)
        if (plan.score[b] > plan.score[best]) best = b;
    return plan.beam[best];
}

sPlacement PlanPair(const CPlayer &board, const sPlanRules &rules) {
    sPlanSearch plan;
    BeginPlan(plan, board, rules);
    while (!PlanStep(plan, rules)) {
    }
    return PlanChoice(plan);
}
