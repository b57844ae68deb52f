/*
 * Checks the frame cycle of a board: falling and landing, locking a critter into its cell, dealing
 * the next pair, and draining both wells after a loss. Lay places the critters, then the tests
 * step left.Animate(&right) and compare cells, return values and the hand. Locking is driven
 * directly through FlattenSingleCritter, which takes pixel positions: columns are 40 wide and rows
 * 38 high. Where chance matters, the draws are recorded first, then the stream is reseeded and
 * replayed.
 */
#include "tests/board/board_fixture.h"

#include "match/rules/random.h"

namespace {

// A blob neighbour that was wobbled restarts its animation or starts a spin.
bool Wobbled(const sCritter &cell) { return cell.animInAction || cell.rotationInAction; }

TEST_F(BoardTest, CritterFallsEightPixelsAFrameAndOneRowEveryFiveFrames) {
    Lay(left, {"B0 .. .. .. .. ..", ".. .. .. .. .. ..", "B1 .. .. .. .. .."});
    const sCritter &top = left._critters[8 * GRID_COLUMNS];
    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_FALSE(left.Animate(&right));
        EXPECT_EQ(top.yFall, 8 * frame);
    }
    // Four frames reach 4 * 8 = 32 pixels. The fifth would make 40, past the 38 of a row, so the
    // critter moves down a cell and its offset starts again at 0.
    EXPECT_TRUE(left.Animate(&right)); // landed: all rests, the next pair comes
    EXPECT_EQ(Rows(left, 8), (std::vector<std::string>{".. .. .. .. .. ..", "B0 .. .. .. .. ..", "B1 .. .. .. .. .."}));
    EXPECT_EQ(left._critters[9 * GRID_COLUMNS].yFall, 0);
}

// The first critter falls from row 8 onto a critter; the second from row 9 onto the floor.
TEST_F(BoardTest, LandingWobblesTheNeighboursOnlyOnACritter) {
    const struct {
        const char *name;
        std::initializer_list<const char *> rows;
        int neighbour;
        bool wobbled;
    } cases[] = {
        {"on a critter", {"B0 .. .. .. .. ..", ".. B2 .. .. .. ..", "B1 B3 .. .. .. .."}, 9 * GRID_COLUMNS + 1, true},
        {"on the floor", {"B0 .. .. .. .. ..", ".. B2 .. .. .. .."}, 10 * GRID_COLUMNS + 1, false},
        {"passing a row on the way down",
         {"B0 .. .. .. .. ..", ".. B2 .. .. .. ..", ".. B3 .. .. .. ..", ".. B4 .. .. .. .."},
         8 * GRID_COLUMNS + 1,
         false},
    };
    for (const auto &c : cases) {
        StartRound(GAMEMODE_BLOB);
        Lay(left, c.rows);
        // Five frames cover one row. In the first case the critter comes to rest in row 9 on B1,
        // beside the neighbour; in the third it has reached row 8 with an empty cell below, so it
        // is still falling.
        for (int frame = 0; frame < 5; ++frame) left.Animate(&right);
        EXPECT_EQ(Wobbled(left._critters[c.neighbour]), c.wobbled) << c.name;
    }
}

TEST_F(BoardTest, NoPairIsDealtWhileAnythingFalls) {
    Lay(left, {"B0 .. .. .. .. ..", ".. .. .. .. .. ..", ".. .. .. .. .. ..", ".. .. .. .. .. ..", ".. .. .. .. .. ..",
               ".. .. .. .. .. .."});
    // The critter starts in row 5 above five empty rows. At five frames a row it lands on frame
    // 25, and the call that lands it also deals the pair.
    for (int frame = 1; frame < 25; ++frame) {
        EXPECT_FALSE(left.Animate(&right)) << "frame " << frame;
        EXPECT_EQ(left._critterInHand.critter[0].type, CRITTER_EMPTY);
    }
    EXPECT_TRUE(left.Animate(&right));
    EXPECT_NE(left._critterInHand.critter[0].type, CRITTER_EMPTY);
}

TEST_F(BoardTest, CritterLockedAboveTheWellLosesInEveryMode) {
    for (int8_t mode : {GAMEMODE_ANIMALS, GAMEMODE_BLOB, GAMEMODE_WATER}) {
        // Integer division in C++ rounds towards zero, so -1 / 38 and -20 / 38 both give 0. A row
        // number found that way cannot tell these heights from row 0.
        for (int32_t cy : {0, -1, -20, -38}) {
            StartRound(mode);
            // The calm surface without water: row 0 floats at -14 in water mode.
            for (float &surface : left._waterSine) surface = 400.0f;
            const sCritter critter = MakeCritter(mode == GAMEMODE_WATER ? "D1" : "B1");
            left.FlattenSingleCritter(critter, 120, cy);
            EXPECT_EQ(left._lose, cy < 0 || mode == GAMEMODE_WATER) << "y " << cy << ", mode " << int(mode);
            EXPECT_EQ(CodeOf(left._critters[3]), cy < 0 ? ".." : CodeOf(critter)) << "y " << cy;
        }
    }
}

TEST_F(BoardTest, LockedCritterReplacesWhatItsCellHeld) {
    Lay(left, {".. .. B0 .. .. .."});
    sCritter critter = MakeCritter("B3");
    critter.yFall = 20;
    critter.willMoxel = true;
    // x 80 is column 2 and y 380 is row 10, the cell holding B0. The fall offset and match mark
    // set above must not follow the critter into the well.
    left.FlattenSingleCritter(critter, 80, 380);
    const sCritter &cell = left._critters[10 * GRID_COLUMNS + 2];
    EXPECT_EQ(CodeOf(cell), "B3");
    EXPECT_EQ(cell.yFall, 0);
    EXPECT_FALSE(cell.willMoxel);
    EXPECT_TRUE(cell.animInAction);
    EXPECT_EQ(cell.anim, cell.minAnim);
}

TEST_F(BoardTest, AfterALossNeitherBoardGetsPairsAndBothWellsDrainARowEvery38Calls) {
    Lay(left, {"B0 .. .. .. .. ..", "B1 B2 B3 .. .. B4"});
    Lay(right, {".. .. B1 .. .. .."});
    right._lose = true;
    // The first 37 calls on each board leave the cells alone; the 38th empties the bottom row.
    for (int call = 1; call < 38; ++call) {
        EXPECT_TRUE(left.IsGameFinished(&right));
        EXPECT_TRUE(right.IsGameFinished(&left));
    }
    EXPECT_EQ(Rows(left, 10), (std::vector<std::string>{"B1 B2 B3 .. .. B4"}));
    SoundCalls().clear();
    left.IsGameFinished(&right);
    right.IsGameFinished(&left);
    EXPECT_EQ(Rows(left, 9), (std::vector<std::string>{"B0 .. .. .. .. ..", ".. .. .. .. .. .."}));
    // Despite its name, IsThereSomeMoxelLeft answers true for an emptied well. The right board
    // held one critter and is done, while B0 still stands in row 9 on the left.
    EXPECT_TRUE(right.IsThereSomeMoxelLeft(&left));
    EXPECT_FALSE(left.IsThereSomeMoxelLeft(&right));
    // One sound per cleared critter, at the plain effects volume.
    EXPECT_EQ(CallsOf("combo0.wav").size(), 2u * 5u);
    EXPECT_EQ(CallsOf("combo0.wav")[1].value, 7);

    int asked = 0;
    for (int frame = 0; frame < 100; ++frame) {
        // Animate keeps returning true to ask for a pair although none is dealt, and the last
        // critter disappears during these calls.
        asked += left.Animate(&right);
        EXPECT_EQ(left._critterInHand.critter[0].type, CRITTER_EMPTY);
    }
    EXPECT_GT(asked, 50);
    EXPECT_TRUE(left.IsThereSomeMoxelLeft(&right));
}

TEST_F(BoardTest, EmptyWellCountsAsDrainedOnlyOnceSomeoneHasLost) {
    EXPECT_FALSE(left.IsThereSomeMoxelLeft(&right));
    EXPECT_FALSE(left.IsGameFinished(&right));
    left._lose = true;
    EXPECT_TRUE(right.IsThereSomeMoxelLeft(&left));
    EXPECT_TRUE(left.IsThereSomeMoxelLeft(&right));
}

TEST_F(BoardTest, LoserNeverShowsAStar) {
    left._starCompletion = 0.5f;
    right._starCompletion = 0.5f;
    left._lose = true;
    // IsLoser also clears the star of a board that has lost, so calling it changes state.
    EXPECT_TRUE(left.IsLoser());
    EXPECT_EQ(left._starCompletion, 0.0f);
    for (int frame = 0; frame < 60; ++frame) right.AnimateStar(&left);
    EXPECT_EQ(right._starCompletion, 1.0f);
    left._lose = false;
    right.AnimateStar(&left);
    EXPECT_EQ(right._starCompletion, 0.0f);
}

// A locked critter wobbles, in order, the cells right, left, below-right, below-left,
// above-right, above-left and below; never the one above. Each wobble is one draw,
// made for empty cells too but not outside the grid.
// The wobbles draw from the effects' stream and leave the rules' stream alone.
TEST_F(BoardTest, LockWobblesTheNeighbourhoodInItsOrderWithOneDrawPerCell) {
    Lay(left, {".. B0 B0 B0 .. ..", ".. B0 .. B0 .. ..", ".. B0 B0 B0 .. .."});
    EffectRandomSeed(9);
    int32_t draws[8];
    for (int32_t &draw : draws) draw = EffectRandomNext();
    EffectRandomSeed(9);
    RandomSeed(4);
    left.FlattenSingleCritter(MakeCritter("B1"), 80, 9 * 38);
    const int order[7][2] = {{3, 9}, {1, 9}, {3, 10}, {1, 10}, {3, 8}, {1, 8}, {2, 10}};
    for (int i = 0; i < 7; ++i) {
        const sCritter &cell = left._critters[order[i][1] * GRID_COLUMNS + order[i][0]];
        const bool restarts = draws[i] % 2 == 0;
        EXPECT_EQ(cell.animInAction, restarts) << "neighbour " << i;
        EXPECT_EQ(cell.rotationInAction, !restarts) << "neighbour " << i;
    }
    EXPECT_FALSE(left._critters[8 * GRID_COLUMNS + 2].animInAction ||
                 left._critters[8 * GRID_COLUMNS + 2].rotationInAction);
    EXPECT_EQ(EffectRandomNext(), draws[7]);
    EXPECT_EQ(GetRandomState().rules, 4u);

    // Of these three calls only the first names a cell inside the grid, since row 11 is one past
    // the last. One draw is used and the next is draws[1].
    EffectRandomSeed(9);
    CPlayerTestAccess::LaunchAnimation(left, 0, 0);
    CPlayerTestAccess::LaunchAnimation(left, -1, 0);
    CPlayerTestAccess::LaunchAnimation(left, 0, 11);
    EXPECT_EQ(EffectRandomNext(), draws[1]);
}

} // namespace
