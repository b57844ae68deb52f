// The planning computer: its model of a well resolves every placement as the rules do,
// and it steers the pair with the computer's own steps.
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>

#include "match/rules/CDistributor.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/planner.h"
#include "match/rules/random.h"
#include "match/rules/setup.h"
#include "match/rules/snapshot.h"
#include "tests/attacks/attack_fixture.h"

namespace {

// A random critter of the kinds a mode deals, black ones among them where garbage falls.
void RandomCritter(std::mt19937 &random, int8_t mode, int8_t *type, int32_t *color) {
    *color = static_cast<int32_t>(random() % 5);
    switch (mode) {
    case GAMEMODE_BLOB: *type = CRITTER_BLOB; break;
    case GAMEMODE_WATER: *type = random() % 3 == 0 ? CRITTER_DROP : CRITTER_SPONGE; break;
    default: *type = random() % 2 == 0 ? CRITTER_ANIMAL : CRITTER_FOOD; break;
    }
    if (mode != GAMEMODE_WATER && random() % 8 == 0) {
        *type = CRITTER_BLOB;
        *color = COLOR_BLACK;
    }
}

sCritter Critter(int8_t type, int32_t color) {
    sCritter critter{};
    critter.type = type;
    critter.color = color;
    return critter;
}

} // namespace

class PlannerTest : public AttackTest {
protected:
    // The planning computer on the left well at level 4 with groups of 4, past the
    // glass's opening; each round's seed counts on from `seed`.
    void StartPlannerMatch(int8_t mode, uint32_t seed) {
        _clock = seed;
        SetRoundSeedSource([this] { return _clock += 14; });
        sMatchSetup setup;
        setup.boardMode = mode;
        setup.difficulty = DIFFICULTY_PLANNER;
        setup.groupBlob = setup.groupWater = 4;
        setup.level = 4;
        setup.computerOnLeft = true;
        StartMatchBoards(setup);
        for (int32_t f = 0; f < GLASS_OPENING_FRAMES; ++f) GlassOpeningFrame();
    }

private:
    uint32_t _clock = 0;
};

// Random resting wells and a random place for a random pair, in every mode and group
// size: the pair locked by the rules frame by frame, and everything it set off resolved,
// leaves the well the model predicts.
TEST_F(PlannerTest, TheModelLeavesTheWellsTheRulesLeave) {
    std::mt19937 random(2027);
    const sPlacement placements[] = {{0, 1}, {5, 1}, {2, 3}, {4, 3}, {1, 2}, {5, 2}, {0, 4}, {4, 4}, {3, 1}, {3, 3}};
    int compared = 0;
    for (int8_t mode : {GAMEMODE_BLOB, GAMEMODE_ANIMALS, GAMEMODE_WATER}) {
        for (int32_t group = 2; group <= 5; ++group) {
            for (int trial = 0; trial < 150; ++trial) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", group " << group << ", trial " << trial);
                Start(mode, 2);
                sMatchSetup setup;
                setup.difficulty = 2;
                setup.groupBlob = setup.groupWater = group;
                me.SetRules(setup);
                const sPlanRules rules{mode, group, group};
                sPlanWell well{};
                for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
                    const int height = static_cast<int>(random() % 7);
                    for (int row = GRID_ROWS - 1; row > GRID_ROWS - 1 - height; --row) {
                        int8_t type;
                        int32_t color;
                        RandomCritter(random, mode, &type, &color);
                        well.cells[row * GRID_COLUMNS + column] = {type, static_cast<int8_t>(color)};
                    }
                }
                ResolveWell(well, rules);
                for (int32_t i = 0; i < GRID_CELLS; ++i)
                    Put(me, i % GRID_COLUMNS, i / GRID_COLUMNS, well.cells[i].type, well.cells[i].color);

                int8_t types[2];
                int32_t colors[2];
                for (int k = 0; k < 2; ++k) RandomCritter(random, mode, &types[k], &colors[k]);
                if (types[0] == CRITTER_BLOB && colors[0] == COLOR_BLACK) types[0] = CRITTER_EMPTY;
                if (types[0] == CRITTER_EMPTY) continue; // pairs are never black
                const sPlacement placement = placements[random() % std::size(placements)];
                const sCritter first = Critter(types[0], colors[0]), second = Critter(types[1], colors[1]);
                ASSERT_TRUE(DropPair(well, first, second, placement));
                ResolveWell(well, rules);

                sHand &hand = me._critterInHand;
                hand = sHand{};
                hand.critter[0] = first;
                hand.critter[1] = second;
                hand.rotation = placement.rotation;
                hand.x = static_cast<float>(placement.column * CELL_WIDTH);
                hand.y = static_cast<float>(CELL_HEIGHT);
                hand.speedy = me._speedLevel;
                hand.speedfactor = 1;
                me._correctionTimer = 120;
                me.CalculateCritter2Position();
                // Down held until the pair locks, then frames enough for every step of
                // the chain and every fall.
                int frames = 0;
                const int32_t dealt = me._currentPieceInPot;
                for (; hand.critter[0].type != CRITTER_EMPTY && me._currentPieceInPot == dealt && frames < 2000;
                     ++frames) {
                    me.SetInput(INPUT_DOWN);
                    me.DoInputCritterInHand();
                    me.Animate(&other);
                }
                ASSERT_LT(frames, 2000) << "the pair never locked";
                for (int f = 0; f < 400; ++f) me.Animate(&other);
                for (int32_t i = 0; i < GRID_CELLS; ++i) {
                    const sCritter &cell = me._critters[i];
                    ASSERT_EQ(cell.type, well.cells[i].type) << "cell " << i;
                    if (cell.type != CRITTER_EMPTY) {
                        ASSERT_EQ(cell.color, well.cells[i].color) << "cell " << i;
                    }
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1500);
}

// Whole matches of the planner against itself in every mode, three seeds each: the
// pair in hand never moves more than 4 pixels sideways in a frame, never overlaps a
// critter at rest, and falls at hard's speed.
TEST_F(PlannerTest, ItSteersWithTheComputersStepsAndNeverThroughACritter) {
    for (const auto &[mode, seed] : {std::pair<int8_t, uint32_t>{GAMEMODE_BLOB, 502},
                                     {GAMEMODE_BLOB, 900},
                                     {GAMEMODE_BLOB, 1100},
                                     {GAMEMODE_ANIMALS, 500},
                                     {GAMEMODE_ANIMALS, 600},
                                     {GAMEMODE_ANIMALS, 800},
                                     {GAMEMODE_WATER, 501},
                                     {GAMEMODE_WATER, 200},
                                     {GAMEMODE_WATER, 500}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", seed " << seed);
        StartPlannerMatch(mode, seed);
        sRoundEndRules rules;
        rules.holdLevel = true;
        int planned = 0, checked = 0;
        bool disturbed[2] = {false, false};
        for (int frame = 0; frame < 20000; ++frame) {
            float x[2];
            int32_t pair[2];
            int8_t before[2][GRID_CELLS];
            for (int side = 0; side < 2; ++side) {
                for (int32_t i = 0; i < GRID_CELLS; ++i) before[side][i] = player[side]._critters[i].type;
                x[side] = player[side]._critterInHand.x;
                pair[side] = player[side]._currentPieceInPot;
            }
            static const uint8_t kNoKeys[2] = {0, 0};
            MatchFrame(kNoKeys);
            for (int side = 0; side < 2; ++side) {
                const CPlayer &board = player[side];
                ASSERT_TRUE(board._plans);
                ASSERT_EQ(board._computerSpeed, std::min(12, DIFFICULTY_HARD + gCurrentLevel));
                const sHand &hand = board._critterInHand;
                if (board._currentPieceInPot != pair[side]) disturbed[side] = false;
                if (hand.critter[0].type == CRITTER_EMPTY || board._currentPieceInPot != pair[side]) continue;
                // A special's end may turn a cleared cell black again in the pair's way,
                // and the rules then put a pair that comes to rest between two columns
                // back on one: such a pair's flight is the rules', not the steering's.
                for (int32_t i = 0; i < GRID_CELLS; ++i)
                    disturbed[side] = disturbed[side] ||
                                      (before[side][i] == CRITTER_EMPTY && board._critters[i].type != CRITTER_EMPTY);
                if (disturbed[side]) continue;
                ASSERT_LE(std::fabs(hand.x - x[side]), 4.0f) << "frame " << frame;
                // While a chain still resolves under a pair already dealt, the stack may
                // fall into the pair's way; only a well at rest is held to it.
                bool resting = true;
                for (int32_t i = 0; i < GRID_CELLS; ++i) {
                    const sCritter &cell = board._critters[i];
                    const bool canFall = cell.type != CRITTER_EMPTY && i + GRID_COLUMNS < GRID_CELLS &&
                                         board._critters[i + GRID_COLUMNS].type == CRITTER_EMPTY;
                    resting = resting && !canFall && (cell.type == CRITTER_EMPTY || cell.yFall == 0);
                }
                if (!resting) continue;
                ++checked;
                // The cell each critter's corner is in, and the next column's while it
                // slides between two: the cells it would lock into.
                const float cells[2][2] = {{hand.x, hand.y}, {hand.x2, hand.y2}};
                for (const auto &at : cells) {
                    const int32_t c = static_cast<int32_t>(at[0]) / CELL_WIDTH;
                    const int32_t r = static_cast<int32_t>(at[1]) / CELL_HEIGHT;
                    if (at[1] < 0.0f) continue;
                    for (int32_t column = c; column <= (static_cast<int32_t>(at[0]) % CELL_WIDTH ? c + 1 : c);
                         ++column) {
                        // A special's end may turn a cell black again under the pair: the
                        // pair is held to the critters that were there a frame before.
                        const int32_t i = r * GRID_COLUMNS + column;
                        const sCritter &cell = board._critters[i];
                        ASSERT_FALSE(cell.type != CRITTER_EMPTY && before[side][i] != CRITTER_EMPTY)
                            << "frame " << frame << ": the pair is inside column " << column << ", row " << r;
                    }
                }
            }
            planned = player[0]._plannedPair;
            if (RoundIsOver()) PlayRoundEnd(rules);
        }
        EXPECT_GT(planned, 0);
        EXPECT_GT(checked, 10000);
        SetRoundSeedSource(nullptr);
    }
}

// With garbage about to land, a short chain is fired at once; with none, the pair
// builds on instead of wasting the group.
TEST_F(PlannerTest, ItFiresShortChainsOnlyInDanger) {
    for (bool danger : {false, true}) {
        SCOPED_TRACE(danger ? "garbage waiting" : "no garbage");
        Start(GAMEMODE_BLOB, DIFFICULTY_PLANNER);
        Stack(me, 0, {1, 1, 1});
        Stack(me, 5, {2, 3, 4});
        if (danger)
            for (int32_t column = 0; column < GRID_COLUMNS; ++column)
                me._blackcritters[column] = Critter(CRITTER_BLOB, COLOR_BLACK);
        sHand &hand = me._critterInHand;
        hand = sHand{};
        hand.critter[0] = Critter(CRITTER_BLOB, 1);
        hand.critter[1] = Critter(CRITTER_BLOB, 2);
        hand.x = 120.0f;
        hand.rotation = 1;
        me._computerSpeed = 3;
        sPlanWell fired = PlanWellOf(me);
        const sPlacement plan = PlanPair(me, sPlanRules{GAMEMODE_BLOB, 4, 4});
        ASSERT_TRUE(DropPair(fired, hand.critter[0], hand.critter[1], plan));
        EXPECT_EQ(ResolveWell(fired, sPlanRules{GAMEMODE_BLOB, 4, 4}) > 0, danger)
            << "column " << plan.column << ", rotation " << plan.rotation;
    }
}

// The search is spread over the pair's first frames, one place of the pair in hand
// tried with every place of the next pair a frame, and done within PLAN_BEAM frames
// after the first; a match put back in the middle of a search plays on exactly as it
// did, as online play does when it rewinds.
TEST_F(PlannerTest, ItSearchesAShareAFrameAndARewoundSearchPlaysTheSame) {
    for (int8_t mode : {GAMEMODE_BLOB, GAMEMODE_ANIMALS, GAMEMODE_WATER}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        StartPlannerMatch(mode, 900 + mode);
        sRoundEndRules rules;
        rules.holdLevel = true;
        static const uint8_t kNoKeys[2] = {0, 0};
        int32_t searches = 0, rewound = 0, since = 0;
        for (int frame = 0; frame < 6000 && !RoundIsOver(); ++frame) {
            const CPlayer &board = player[0];
            const int32_t pair = board._plannedPair, tried = board._planSearch.tried;
            MatchFrame(kNoKeys);
            if (board._plannedPair != pair) {
                ASSERT_EQ(board._planSearch.tried,
                          board._planSearch.next[0].type == CRITTER_EMPTY ? board._planSearch.beamSize : 0);
                since = 0;
                ++searches;
                continue;
            }
            ++since;
            ASSERT_LE(board._planSearch.tried - tried, 1) << "frame " << frame;
            if (board._critterInHand.critter[0].type != CRITTER_EMPTY && since >= PLAN_BEAM) {
                ASSERT_EQ(board._planSearch.tried, board._planSearch.beamSize) << "frame " << frame;
            }
            if (rewound < 3 && board._planSearch.tried > 0 && board._planSearch.tried < board._planSearch.beamSize) {
                // The frames played on, then the same frames again from the copy.
                const sMatchSnapshot middle = TakeMatchSnapshot();
                uint32_t hashes[2];
                for (uint32_t &hash : hashes) {
                    if (&hash != hashes) RestoreMatchSnapshot(middle);
                    for (int f = 0; f < 40 && !RoundIsOver(); ++f) MatchFrame(kNoKeys);
                    hash = MatchStateHash();
                }
                ASSERT_EQ(hashes[0], hashes[1]) << "frame " << frame;
                ++rewound;
                since = PLAN_BEAM;
            }
        }
        EXPECT_GT(searches, 10);
        EXPECT_EQ(rewound, 3);
        SetRoundSeedSource(nullptr);
    }
}
