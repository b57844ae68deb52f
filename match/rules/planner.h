#ifndef ZIMBREL_MATCH_PLANNER_H
#define ZIMBREL_MATCH_PLANNER_H

// The planning computer: a well reduced to what the rules resolve (kind and colour of
// each cell), the resolution of a well as the rules play it once everything has landed,
// and a search over the placements of the pair in hand and the next one.
//
// The search is counted in wells resolved, never in time, and reads only the board and
// the queue, never a random stream: the same match plans the same moves on any machine.
// (The plan's value types, sPlanWell and sPlanSearch, live with the board in CPlayer.h.)

#include <cstdint>

#include "match/rules/CPlayer.h"
#include "match/rules/difficulty.h"

// The fall speed a difficulty plays at for a level.
int32_t ComputerSpeedFor(int32_t difficulty, int32_t level);

// What resolves a well: the board game mode and the smallest groups that vanish.
struct sPlanRules {
    int8_t gameMode = GAMEMODE_BLOB;
    int32_t groupBlob = 4;
    int32_t groupWater = 4;
};

sPlanWell PlanWellOf(const CPlayer &board);
// The pair dropped straight down at a placement; false when a critter would lock above
// the well (the round is lost) or the placement leaves the well.
bool DropPair(sPlanWell &well, const sCritter &first, const sCritter &second, sPlacement placement);
// Gravity and every group in the rules' order until the well rests: the steps of the
// chain it fired.
int32_t ResolveWell(sPlanWell &well, const sPlanRules &rules);

// The search for the pair in hand, one frame's share at a time: BeginPlan on the
// pair's first frame weighs every place of it, and each PlanStep after it tries every
// place of the next pair on one of the PLAN_BEAM best, until PlanStep says it is done
// (at most PLAN_BEAM frames later). Each share resolves at most a fixed number of wells;
// PlanChoice is the best place found so far. The search reads the board and the queue,
// never a random stream, and keeps all it needs in `sPlanSearch`.
void BeginPlan(sPlanSearch &search, const CPlayer &board, const sPlanRules &rules);
bool PlanStep(sPlanSearch &search, const sPlanRules &rules);
sPlacement PlanChoice(const sPlanSearch &search);
// The whole search at once.
sPlacement PlanPair(const CPlayer &board, const sPlanRules &rules);

#endif
