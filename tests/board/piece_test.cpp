/*
 * Drives the pair in the player's hand on the left board and compares its position, turn, drawn
 * angle, sounds and lock delay with worked numbers. A test deals a pair with Spawn, often moves it
 * with PlaceHand, fills cells around it with Occupy or Stack, then holds keys and calls
 * DoInputCritterInHand once for each frame. Keys stay held until Hold or ReleaseKeys changes them,
 * and a release counts as a new press's start only after a frame has read it. Table tests call
 * StartRound first in each case, and set the handling after it.
 */
#include "tests/board/board_fixture.h"

namespace {

class PieceTest : public BoardTest {
protected:
    // Deals the pair to the left board, which then holds it at x 120, y 0.
    void Spawn(const std::string &first = "B1", const std::string &second = "B2") {
        QueuePair(first, second);
        ASSERT_TRUE(left.Animate(&right));
        SoundCalls().clear();
    }
    // Puts the pivot critter at a pixel position: a column is 40 wide and a row 38 high, so x 120,
    // y 114 is column 3, row 3. Rotation says where the second critter stands: 1 above, 2 left, 3
    // below, 4 right. The drawn angle is not touched, so tests that read it start from rotation 1,
    // as the pair is dealt.
    void PlaceHand(float x, float y, int16_t rotation) {
        Hand().x = x;
        Hand().y = y;
        Hand().rotation = rotation;
        // A turn or slide still under way would carry on into the next frame, so both are stopped.
        Hand().sineSpeed = 0;
        Hand().speedx = 0.0f;
        // The second critter's place is worked out from the pivot and rotation, so this has to
        // follow them; otherwise it would still stand where it was dealt.
        left.CalculateCritter2Position();
    }
    // Writes straight into the grid, stored row after row, without a range check: the column must
    // be below GRID_COLUMNS and the row below GRID_ROWS.
    void Occupy(int column, int row, const char *code = "B3") {
        left._critters[row * GRID_COLUMNS + column] = MakeCritter(code);
    }
    // Column `column` filled from row `top` to the floor, colours alternating so no group forms.
    void Stack(int column, int top) {
        // Odd rows get B3 and even rows B4, which also differ from the B1 and B2 that Spawn deals
        // by default.
        for (int row = top; row < GRID_ROWS; ++row) Occupy(column, row, row % 2 ? "B3" : "B4");
    }
};

// The stack has to stand before the pair is dealt. It fills column 3 from row 1 down, so the pivot
// in row 0 has nowhere to fall and its partner is above the well at y -38. The first frame spends
// 1 of the 120 frames of delay and 119 are left. Index 3 of the grid is row 0, column 3, where the
// pivot ends up locked.
TEST_F(PieceTest, PairDealtOntoAnOccupiedSpawnRestsAtOnceLocksAfter120FramesAndLoses) {
    Stack(3, 1);
    Spawn();
    EXPECT_EQ(Hand().x, 120.0f);
    EXPECT_EQ(Hand().y2, -38.0f);
    FrameLeft();
    EXPECT_EQ(Hand().speedy, 0.0f);
    EXPECT_EQ(Hand().y, 0.0f);
    EXPECT_EQ(FramesUntilLocked(), 119);
    EXPECT_TRUE(left._lose);
    EXPECT_EQ(CodeOf(left._critters[3]), "B1");
}

// A slide moves 4 pixels a frame, so ten frames make one column of 40. Speed is back at 0 after
// the tenth frame, and the next frame with the key held starts a new slide. The second 0 in the
// list is the wall: the pair stays at x 0 and no speed is left over.
TEST_F(PieceTest, HeldLeftSlidesOneColumnEveryTenFramesAndStopsAtTheWall) {
    Spawn();
    Hold({K_VK_LEFT});
    const float expected[] = {80.0f, 40.0f, 0.0f, 0.0f};
    for (float x : expected) {
        for (int i = 0; i < 10; ++i) left.DoInputCritterInHand();
        EXPECT_EQ(Hand().x, x);
        EXPECT_EQ(Hand().speedx, 0.0f);
    }
}

TEST_F(PieceTest, SlideIsRefusedWhereThePairWouldHitACritterWithinTenFrames) {
    // Row 1 begins at y 38 and row 2 at 76. At the normal 0.51 a frame the pair's lower edge goes
    // from 38 to about 43 in ten frames: into row 1 but well short of row 2. Dropping at 6.12 it
    // gets to about 105, past 76, so the same stack now refuses the slide. A slide that is allowed
    // shows as 116 after one frame.
    const struct {
        const char *name;
        int stackTop;
        bool dropFirst;
        float x;
    } cases[] = {
        {"stack reaching row 1 is in the way", 1, false, 120.0f},
        {"stack reaching row 2 is clear at the normal fall", 2, false, 116.0f},
        {"stack reaching row 2 is in the way at the dropping fall", 2, true, 120.0f},
    };
    for (const auto &c : cases) {
        StartRound(GAMEMODE_BLOB);
        Stack(2, c.stackTop);
        Spawn();
        // The pair must already be falling at the dropping speed when Left is pressed, so one
        // frame with Down alone comes first.
        if (c.dropFirst) {
            Hold({K_VK_DOWN});
            left.DoInputCritterInHand();
            Hold({K_VK_DOWN, K_VK_LEFT});
        } else {
            Hold({K_VK_LEFT});
        }
        left.DoInputCritterInHand();
        EXPECT_EQ(Hand().x, c.x) << c.name;
    }
}

TEST_F(PieceTest, FallStepIsTheSpeedTimesTheFactorCappedAtEight) {
    // Down multiplies the speed by 12: 0.5 gives 6 and 0.66 gives 7.92, while 0.67 would give 8.04
    // and is cut to 8. Without Down the speed is the step itself.
    const struct {
        float speedLevel;
        bool down;
        float step;
    } cases[] = {
        {0.5f, false, 0.5f}, {0.5f, true, 6.0f}, {0.66f, true, 7.92f}, {0.67f, true, 8.0f}, {5.0f, false, 5.0f},
    };
    for (const auto &c : cases) {
        StartRound(GAMEMODE_BLOB);
        Spawn();
        left._speedLevel = c.speedLevel;
        // The pair was dealt before the level was changed, so its own speed is set as well and the
        // very first frame falls at the case's speed.
        Hand().speedy = c.speedLevel;
        if (c.down)
            Hold({K_VK_DOWN});
        else
            ReleaseKeys();
        left.DoInputCritterInHand();
        EXPECT_FLOAT_EQ(Hand().y, c.step) << "speed " << c.speedLevel << (c.down ? " with" : " without") << " down";
    }
}

// One turn tried from a given place. The taken cells are column and row pairs, and an expected
// rotation equal to the starting one means that the turn is refused.
struct RotationCase {
    const char *name;
    float x, y;
    int16_t rotation;
    std::vector<std::pair<int, int>> taken;
    int16_t after;
    int32_t direction = 1; // -1: the turn the other way
};

// Direction 1 goes above, left, below, right. A turn to or from below needs both the cell where
// the second critter ends and the corner it passes. From x 120, y 114 the turn from left to below
// ends in column 3, row 4 and passes column 2, row 4, so either one taken refuses it. Above the
// well there is no limit, and on the floor nothing turns to below.
TEST_F(PieceTest, RotationTurnsOnlyWhereTheSecondCritterSweepsAndFitsFreely) {
    const RotationCase cases[] = {
        {"above to left at the right wall", 200, 114, 1, {}, 2},
        {"below to right at the right wall", 200, 114, 3, {}, 3},
        {"above to left at the left wall", 0, 114, 1, {}, 1},
        {"left to below in the open", 120, 114, 2, {}, 3},
        {"left to below with the cell below-left taken", 120, 114, 2, {{2, 4}}, 2},
        {"left to below with the cell below taken", 120, 114, 2, {{3, 4}}, 2},
        {"below to right with the cell below-right taken", 120, 114, 3, {{4, 4}}, 3},
        {"below to right in the open", 120, 114, 3, {}, 4},
        {"right to above, over the top of the well", 120, 0, 4, {}, 1},
        {"left to below on the floor", 120, 380, 2, {}, 2},
        // The turn the other way, the same rules mirrored: above, right, below, left.
        {"back: above to right at the left wall", 0, 114, 1, {}, 4, -1},
        {"back: below to left at the left wall", 0, 114, 3, {}, 3, -1},
        {"back: above to right at the right wall", 200, 114, 1, {}, 1, -1},
        {"back: right to below in the open", 120, 114, 4, {}, 3, -1},
        {"back: right to below with the cell below-right taken", 120, 114, 4, {{4, 4}}, 4, -1},
        {"back: right to below with the cell below taken", 120, 114, 4, {{3, 4}}, 4, -1},
        {"back: below to left with the cell below-left taken", 120, 114, 3, {{2, 4}}, 3, -1},
        {"back: below to left with the cell below-right taken", 120, 114, 3, {{4, 4}}, 2, -1},
        {"back: below to left in the open", 120, 114, 3, {}, 2, -1},
        {"back: left to above, over the top of the well", 120, 0, 2, {}, 1, -1},
        {"back: right to below on the floor", 120, 380, 4, {}, 4, -1},
        {"back: left to above on the floor", 120, 380, 2, {}, 1, -1},
    };
    // An accepted turn plays its sound twice, with a volume set after each play. The order matters
    // in the comparison, and a refused turn must leave the list empty.
    const std::vector<headless::sSoundCall> turnSounds = {{"rotate.wav", "play", 0},
                                                          {"rotate.wav", "volume", 49},
                                                          {"rotate.wav", "play", 0},
                                                          {"rotate.wav", "volume", 14}};
    for (const RotationCase &c : cases) {
        StartRound(GAMEMODE_BLOB);
        Spawn();
        for (const auto &cell : c.taken) Occupy(cell.first, cell.second);
        PlaceHand(c.x, c.y, c.rotation);
        left.RotateCritterInHand(c.direction);
        EXPECT_EQ(Hand().rotation, c.after) << c.name;
        // The sign of sineSpeed tells which way the turn is drawn. PlaceHand set it to 0, so a
        // refused turn has to leave it there.
        EXPECT_EQ(Hand().sineSpeed, c.after != c.rotation ? c.direction : 0) << c.name;
        const bool turned = c.after != c.rotation;
        EXPECT_EQ(CallsOf("rotate.wav"), turned ? turnSounds : std::vector<headless::sSoundCall>{}) << c.name;
    }
}

TEST_F(PieceTest, RotateKeyTurnsOncePerPressAndNotWhileTheTurnIsDrawn) {
    Spawn();
    Hold({K_VK_SPACE});
    left.DoInputCritterInHand();
    EXPECT_EQ(Hand().rotation, 2);
    // The other turn key is pressed afresh on frames 3, 5, 7 and 9, all while the first turn is
    // being drawn, and each press is dropped rather than kept for later.
    for (int frame = 2; frame <= 10; ++frame) {
        // Pressed again on every other frame, released in between.
        if (frame % 2)
            Hold({K_VK_R_CONTROL});
        else
            ReleaseKeys();
        left.DoInputCritterInHand();
        EXPECT_EQ(Hand().rotation, 2) << "frame " << frame;
    }
    // The angle goes from 471 to 314 by 16 a frame. Nine frames cover 144 of the 157, and the
    // tenth stops on 314 instead of running past it.
    EXPECT_EQ(Hand().sineAround, 314);
    EXPECT_EQ(Hand().sineSpeed, 0);
    // A frame with no key down is needed before the next press counts. The key is then held for 30
    // frames, long enough for several turns, yet gives just one.
    ReleaseKeys();
    left.DoInputCritterInHand();
    Hold({K_VK_R_CONTROL});
    for (int frame = 0; frame < 30; ++frame) left.DoInputCritterInHand();
    EXPECT_EQ(Hand().rotation, 3);
}

// Each quarter turn is drawn in 10 frames and rests on its own angle, the last one
// wrapping from 0 round to 628.
TEST_F(PieceTest, DrawnAngleFollowsEveryQuarterTurn) {
    Spawn();
    PlaceHand(120, 100, 1);
    const struct {
        int16_t rotation;
        int32_t angle;
    } turns[] = {{2, 314}, {3, 157}, {4, 0}, {1, 471}};
    for (const auto &turn : turns) {
        // The frame that reads the press already draws the first step, so the nine frames after
        // the release complete the ten.
        Hold({K_VK_SPACE});
        left.DoInputCritterInHand();
        ReleaseKeys();
        for (int frame = 0; frame < 9; ++frame) left.DoInputCritterInHand();
        EXPECT_EQ(Hand().rotation, turn.rotation);
        EXPECT_EQ(Hand().sineAround, turn.angle) << "rotation " << turn.rotation;
        EXPECT_EQ(Hand().sineSpeed, 0) << "rotation " << turn.rotation;
    }
}

// The turn back is drawn the other way round, up from 471 to 628 and on from 0;
// either turn starts from wherever the other left the angle.
TEST_F(PieceTest, TurnBackIsDrawnTheOtherWay) {
    Spawn();
    PlaceHand(120, 100, 1);
    // first: the angle after the first frame, 16 steps on (a wrap past 628 or 0 takes one).
    const struct {
        EKeyboardLayout key;
        int16_t rotation;
        int32_t first, angle;
    } turns[] = {{K_VK_UP, 4, 487, 628}, {K_VK_UP, 3, 15, 157},  {K_VK_SPACE, 4, 141, 0}, {K_VK_UP, 3, 16, 157},
                 {K_VK_UP, 2, 173, 314}, {K_VK_UP, 1, 330, 471}, {K_VK_UP, 4, 487, 628},  {K_VK_SPACE, 1, 612, 471}};
    // Right rests at 628 when the angle climbed to it and at 0 when it came down, and the
    // following turn starts from that value. Turning back out of right therefore shows 15 after
    // one frame from 628, since the wrap uses one step, but 16 from 0. The turns build on each
    // other, so their order in the table matters.
    for (const auto &turn : turns) {
        Hold({turn.key});
        left.DoInputCritterInHand();
        EXPECT_EQ(Hand().sineAround, turn.first) << "rotation " << turn.rotation;
        ReleaseKeys();
        for (int frame = 0; frame < 9; ++frame) left.DoInputCritterInHand();
        EXPECT_EQ(Hand().rotation, turn.rotation);
        EXPECT_EQ(Hand().sineAround, turn.angle) << "rotation " << turn.rotation;
        EXPECT_EQ(Hand().sineSpeed, 0) << "rotation " << turn.rotation;
    }
}

// Both turns share the turn key's edge: holding one, the other does nothing; pressed
// together the turn of old wins. The turn back sounds as the turn does.
TEST_F(PieceTest, TurnKeysShareOnePressAndTheTurnOfOldWins) {
    Spawn();
    PlaceHand(120, 100, 1);
    // From above, the turn of Space leads to 2 and the turn of Up would lead to 4, so the rotation
    // shows which key won.
    Hold({K_VK_SPACE, K_VK_UP});
    left.DoInputCritterInHand();
    EXPECT_EQ(Hand().rotation, 2);
    for (int frame = 0; frame < 20; ++frame) left.DoInputCritterInHand();
    // Up was down all along and no frame without a turn key came between, so letting go of Space
    // does not make it a new press.
    Hold({K_VK_UP});
    for (int frame = 0; frame < 20; ++frame) left.DoInputCritterInHand();
    EXPECT_EQ(Hand().rotation, 2) << "no new press";
    ReleaseKeys();
    left.DoInputCritterInHand();
    // Drops the sounds of the first turn, leaving those of the turn back alone to compare.
    SoundCalls().clear();
    Hold({K_VK_UP});
    left.DoInputCritterInHand();
    EXPECT_EQ(Hand().rotation, 1);
    const std::vector<headless::sSoundCall> turnSounds = {{"rotate.wav", "play", 0},
                                                          {"rotate.wav", "volume", 49},
                                                          {"rotate.wav", "play", 0},
                                                          {"rotate.wav", "volume", 14}};
    EXPECT_EQ(CallsOf("rotate.wav"), turnSounds);
}

// A sideways key held for a number of frames, then let go: without a delay a held
// key slides on every 10 frames; with one, a press moves one column and the pair
// slides on only once the key is held longer than the delay (9, 12 and 16 frames
// are the 120, 170 and 230 ms of the controls screen).
TEST_F(PieceTest, RepeatDelayHoldsTheSlideUntilTheKeyIsHeldLongerThanIt) {
    // Each length of hold matches the entry at the same index in a case's columns. With a delay of
    // 12 the first slide starts on frame 1, the second on frame 13 and the third on frame 23, so
    // 11 frames give one column, 13 give two and 30 give three. A delay of 9 changes nothing,
    // because the first slide takes ten frames anyway.
    const int taps[] = {1, 9, 10, 11, 13, 17, 30};
    const struct {
        int32_t delay;
        int columns[7];
    } cases[] = {
        {0, {1, 1, 1, 2, 2, 2, 3}},
        {9, {1, 1, 1, 2, 2, 2, 3}},
        {12, {1, 1, 1, 1, 2, 2, 3}},
        {16, {1, 1, 1, 1, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        for (int t = 0; t < 7; ++t) {
            StartRound(GAMEMODE_BLOB);
            left.SetRepeatDelay(c.delay);
            Spawn();
            PlaceHand(200, 100, 1);
            Hold({K_VK_LEFT});
            for (int frame = 0; frame < taps[t]; ++frame) left.DoInputCritterInHand();
            ReleaseKeys();
            // A slide that has begun runs on to the next column after the key is let go. These
            // frames let it finish, so x is a multiple of 40 when the columns are counted.
            for (int frame = 0; frame < 20; ++frame) left.DoInputCritterInHand();
            EXPECT_EQ((200 - static_cast<int>(Hand().x)) / 40, c.columns[t])
                << "delay " << c.delay << ", held " << taps[t] << " frames";
        }
    }
    // The delay counts from each press: two quick taps are two columns.
    StartRound(GAMEMODE_BLOB);
    left.SetRepeatDelay(16);
    Spawn();
    PlaceHand(200, 100, 1);
    // From the right wall the first Right does nothing, then Left goes to 160, Right back to 200
    // and Left to 160 again. If the count ran on from one key to the next, the 11 frames of Left
    // would come on top of those of Right, pass 16 and start a second slide.
    for (int tap = 0; tap < 2; ++tap) {
        Hold({K_VK_RIGHT});
        for (int frame = 0; frame < 11; ++frame) left.DoInputCritterInHand();
        ReleaseKeys();
        left.DoInputCritterInHand();
        Hold({K_VK_LEFT});
        for (int frame = 0; frame < 11; ++frame) left.DoInputCritterInHand();
        ReleaseKeys();
        left.DoInputCritterInHand();
    }
    EXPECT_EQ(Hand().x, 160.0f);
}

TEST_F(PieceTest, RestingPairLocksAfter120FramesOrOnTheSixthWithDownHeld) {
    // Each frame of rest spends 1 of the delay, 21 with the down key.
    const struct {
        bool down;
        int32_t afterFirstFrame;
        int frames;
    } cases[] = {{false, 119, 120}, {true, 99, 6}};
    // At y 380 the pair stands on the floor, row 10. With Down the delay runs 99, 78, 57, 36, 15
    // and is used up on the sixth frame. The frame already played is added to the count that
    // FramesUntilLocked gives.
    for (const auto &c : cases) {
        StartRound(GAMEMODE_BLOB);
        Spawn();
        PlaceHand(120, 380, 1);
        if (c.down)
            Hold({K_VK_DOWN});
        else
            ReleaseKeys();
        left.DoInputCritterInHand();
        EXPECT_EQ(left._correctionTimer, c.afterFirstFrame);
        EXPECT_EQ(1 + FramesUntilLocked(), c.frames) << (c.down ? "with" : "without") << " down";
        EXPECT_EQ(Rows(left, 9), (std::vector<std::string>{".. .. .. B2 .. ..", ".. .. .. B1 .. .."}));
    }
}

TEST_F(PieceTest, FallingAgainAfterASlideRefillsTheLockDelay) {
    Stack(3, 5);
    Spawn();
    // The limit of 1000 ends the loop should the pair never come to rest.
    for (int frame = 0; frame < 1000 && Hand().speedy != 0.0f; ++frame) left.DoInputCritterInHand();
    for (int frame = 0; frame < 50; ++frame) left.DoInputCritterInHand();
    // The frame on which the pair came to rest left 119, and 50 more leave 69.
    EXPECT_EQ(left._correctionTimer, 69);
    // Column 4 is empty, so the pair loses its support as it slides over and falls again, which
    // puts the delay back to the full 120.
    Hold({K_VK_RIGHT});
    for (int frame = 0; frame < 10; ++frame) left.DoInputCritterInHand();
    EXPECT_EQ(Hand().x, 160.0f);
    EXPECT_EQ(left._correctionTimer, 120);
}

TEST_F(PieceTest, HalfSupportedPairLocksAndItsFreeHalfFallsAlone) {
    Occupy(4, 10, "B0");
    Spawn();
    PlaceHand(120, 300, 4);
    // The pair starts at y 300 and comes to rest at 342, on top of the B0 in the floor row, so the
    // frames of falling come on top of the 120 of rest.
    EXPECT_GT(FramesUntilLocked(), 120);
    EXPECT_EQ(Rows(left, 9), (std::vector<std::string>{".. .. .. B1 B2 ..", ".. .. .. .. B0 .."}));
    // The pivot's half has nothing under it and falls 8 pixels a frame inside its cell: 8, 16, 24,
    // 32. The fifth step would be 40, past the row height of 38, and the critter is then found one
    // row lower.
    for (int frame = 1; frame <= 4; ++frame) {
        left.Animate(&right);
        EXPECT_EQ(left._critters[9 * GRID_COLUMNS + 3].yFall, 8 * frame);
    }
    left.Animate(&right);
    EXPECT_EQ(Rows(left, 9), (std::vector<std::string>{".. .. .. .. B2 ..", ".. .. .. B1 B0 .."}));
}

// The handling with all the aids on; stepFrames keeps its default. The delay is counted in frames
// of 14 ms, so 170 ms make 12.
sHandling Modern() {
    sHandling h;
    h.wallKick = true;
    h.quickStep = true;
    h.repeatDelay = 12; // 170 ms
    return h;
}

// A turn with the result expected when the wall kick is on. The result without it follows from the
// same row: where afterX differs from x the turn is refused, otherwise it is the same. A speedx
// other than 0 puts the pair in the middle of a slide.
struct KickCase {
    const char *name;
    float x, y;
    int16_t rotation;
    std::vector<std::pair<int, int>> taken;
    int32_t direction;
    int16_t after;
    float afterX; // where the wall kick leaves the pivot; the design refuses any turn that moves it
    float speedx = 0.0f;
};

// Every rotation and both turns, blocked by a wall, by the stack where the second
// critter would stand or by the cell it sweeps, at rest, falling and mid-slide.
TEST_F(PieceTest, WallKickMovesABlockedTurnOneColumnAwayWhereItFits) {
    // A kick goes one column, 40 pixels, away from what is in the way: at the left wall the pivot
    // moves from 0 to 40 and the second critter takes column 0. Mid-slide at x 100 it goes to 140,
    // so it need not end on a column. The height never changes, so a turn to below stays refused
    // when the pair rests on something.
    const KickCase cases[] = {
        {"above to left at the left wall", 0, 114, 1, {}, 1, 2, 40},
        {"above to left against the stack", 120, 114, 1, {{2, 3}}, 1, 2, 160},
        {"above to left at the left wall, the column away taken", 0, 114, 1, {{1, 3}}, 1, 1, 0},
        {"left to below, the swept cell below-left taken", 120, 114, 2, {{2, 4}}, 1, 3, 160},
        {"left to below, resting on the floor", 120, 380, 2, {}, 1, 2, 120},
        {"left to below, resting on the stack: the turn sweeps under the pair", 120, 342, 2, {{3, 10}}, 1, 2, 120},
        {"below to right at the right wall", 200, 114, 3, {}, 1, 4, 160},
        {"below to right, the swept cell below-right taken", 120, 114, 3, {{4, 4}}, 1, 4, 80},
        {"right to above in the open", 120, 114, 4, {}, 1, 1, 120},
        {"back: above to right at the right wall", 200, 114, 1, {}, -1, 4, 160},
        {"back: above to right against the stack", 120, 114, 1, {{4, 3}}, -1, 4, 80},
        {"back: right to below, the swept cell below-right taken", 120, 114, 4, {{4, 4}}, -1, 3, 80},
        {"back: below to left at the left wall", 0, 114, 3, {}, -1, 2, 40},
        {"back: below to left, the swept cell below-left taken", 120, 114, 3, {{2, 4}}, -1, 2, 160},
        {"back: left to above in the open", 120, 114, 2, {}, -1, 1, 120},
        {"one-column gap: neither way", 120, 114, 1, {{2, 3}, {4, 3}}, 1, 1, 120},
        {"back: one-column gap: neither way", 120, 114, 1, {{2, 3}, {4, 3}}, -1, 1, 120},
        {"falling between rows at the left wall", 0, 100.5f, 1, {{1, 5}}, 1, 2, 40},
        {"falling between rows, the column away reaching up to it", 0, 100.5f, 1, {{1, 3}}, 1, 1, 0},
        {"mid-slide against the stack", 100, 114, 1, {{1, 3}}, 1, 2, 140, -4.0f},
    };
    for (const bool kick : {false, true}) {
        for (const KickCase &c : cases) {
            StartRound(GAMEMODE_BLOB);
            sHandling handling;
            handling.wallKick = kick;
            left.SetHandling(handling);
            Spawn();
            for (const auto &cell : c.taken) Occupy(cell.first, cell.second);
            PlaceHand(c.x, c.y, c.rotation);
            // Set after PlaceHand, which puts the slide speed to 0.
            Hand().speedx = c.speedx;
            const bool kicked = c.afterX != c.x;
            // Without the kick, a turn that needs one keeps its starting rotation; a turn that
            // fits in place comes out the same either way.
            const int16_t after = kick || !kicked ? c.after : c.rotation;
            const bool turned = after != c.rotation;
            EXPECT_EQ(left.RotateCritterInHand(c.direction), turned) << c.name << (kick ? "" : ", design");
            EXPECT_EQ(Hand().rotation, after) << c.name << (kick ? "" : ", design");
            EXPECT_EQ(Hand().x, kick ? c.afterX : c.x) << c.name << (kick ? "" : ", design");
            EXPECT_EQ(Hand().y, c.y) << c.name;
            EXPECT_EQ(Hand().sineSpeed, turned ? c.direction : 0) << c.name;
            // Two plays and two volume calls for each turn, and a kick adds none.
            EXPECT_EQ(CallsOf("rotate.wav").size(), turned ? 4u : 0u) << c.name;
        }
    }
}

// Upright in a one-column gap no quarter turn fits; pressing again within 8 frames
// turns the pair half round: over to the other side where it is free, or the two
// critters change places where the pair rests.
TEST_F(PieceTest, SecondPressSoonAfterARefusedTurnTurnsThePairHalfRound) {
    // The pivot is in column 3 between two stacks that start at row 2. Resting at y 304, row 8,
    // there is no room below, so the pivot goes up one row to 266 and its partner takes row 8.
    // Falling at 114 there is room, so the pivot stays and the partner goes below it.
    const struct {
        const char *name;
        bool kick;
        float y;
        int gapFloor; // first row of the stack in the gap's own column
        int framesBetween;
        int16_t after;
        float afterY;
    } cases[] = {
        {"resting in the gap: the critters change places", true, 304, 9, 2, 3, 266},
        {"falling in a deep gap: the second goes below", true, 114, 9, 2, 3, 114},
        {"pressed again on the eighth frame", true, 304, 9, 8, 3, 266},
        {"pressed again on the ninth frame: a quarter turn again, refused", true, 304, 9, 9, 1, 304},
        {"the design's handling never turns half round", false, 304, 9, 2, 1, 304},
    };
    for (const auto &c : cases) {
        StartRound(GAMEMODE_BLOB);
        sHandling handling;
        handling.wallKick = c.kick;
        left.SetHandling(handling);
        Stack(2, 2);
        Stack(4, 2);
        Stack(3, c.gapFloor);
        Spawn("B1", "B2");
        PlaceHand(120, c.y, 1);
        // With no fall the height stays as placed, and y can be compared exactly after the frames
        // in between.
        left._speedLevel = 0.0f;
        Hand().speedy = 0.0f;
        Hold({K_VK_SPACE});
        left.DoInputCritterInHand();
        ASSERT_EQ(Hand().rotation, 1) << c.name;
        ReleaseKeys();
        // The count starts at the refused press: for 2 there is one frame with the keys up and the
        // new press is read on the second. Eight is the last that still turns half round. The
        // second press uses the other turn key, so either key will do.
        for (int frame = 1; frame < c.framesBetween; ++frame) left.DoInputCritterInHand();
        Hold({K_VK_UP});
        left.DoInputCritterInHand();
        EXPECT_EQ(Hand().rotation, c.after) << c.name;
        EXPECT_EQ(Hand().x, 120.0f) << c.name;
        EXPECT_EQ(Hand().y, c.afterY) << c.name;
        if (c.after != 1) {
            EXPECT_EQ(Hand().sineAround, 157) << c.name << ": drawn below at once";
            EXPECT_EQ(Hand().sineSpeed, 0) << c.name;
        }
        ReleaseKeys();
        FramesUntilLocked();
        // Only the pair that changed places moved its pivot. A row's text gives each cell two
        // letters and a space, so column 3 starts at offset 9, and B1 must now be the upper
        // critter, in row 7.
        if (c.after != 1 && c.afterY != c.y) {
            EXPECT_EQ(Rows(left, 7)[0].substr(9, 2), "B1") << c.name;
        }
    }
}

// Columns moved by a sideways key held a number of frames from the right wall (the
// far wall stops it at 5): the design's slide beside the quick step with the 170 ms
// repeat delay, and other steps' repeats.
TEST_F(PieceTest, QuickStepLandsAtOnceAndRepeatsEveryStepAfterTheDelay) {
    // 60, 80, 100, 120, 150, 170, 200, 250, 300, 400 and 500 ms at 14 ms a frame.
    const int holds[] = {4, 6, 7, 9, 11, 12, 14, 18, 21, 29, 36};
    // A step moves on the press itself and then repeats. With a delay of 12 and every 2, steps
    // fall on frames 1, 13, 15, 17 and so on, so a hold of 14 frames gives 2 columns and one of 18
    // gives 4. With every 6 they fall on 1, 13, 19, 25 and 31. The slide takes ten frames a column
    // whatever the value of every.
    const struct {
        const char *name;
        bool quickStep;
        int32_t delay, every;
        int columns[11];
    } cases[] = {
        {"design: slide, no delay", false, 0, 2, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4}},
        {"design's slide, 170 ms", false, 12, 2, {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4}},
        {"modern: step, 170 ms, every 2", true, 12, 2, {1, 1, 1, 1, 1, 1, 2, 4, 5, 5, 5}},
        {"step, no delay, every 2", true, 0, 2, {2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"step, 170 ms, every 6", true, 12, 6, {1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 5}},
        {"step, no delay, every 1", true, 0, 1, {4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
    };
    for (const auto &c : cases) {
        for (size_t h = 0; h < std::size(holds); ++h) {
            StartRound(GAMEMODE_BLOB);
            sHandling handling;
            handling.quickStep = c.quickStep;
            handling.repeatDelay = c.delay;
            handling.stepFrames = c.every;
            left.SetHandling(handling);
            Spawn();
            PlaceHand(200, 100, 1);
            Hold({K_VK_LEFT});
            for (int frame = 0; frame < holds[h]; ++frame) {
                left.DoInputCritterInHand();
                if (c.quickStep) {
                    EXPECT_EQ(static_cast<int>(Hand().x) % 40, 0) << c.name << ": never between columns";
                }
            }
            ReleaseKeys();
            // Needed for the slide, which may still be between two columns when the key goes up.
            for (int frame = 0; frame < 20; ++frame) left.DoInputCritterInHand();
            EXPECT_EQ((200 - static_cast<int>(Hand().x)) / 40, c.columns[h])
                << c.name << ", held " << holds[h] << " frames";
        }
    }
}

// The step is checked where the pair lands, not 10 frames ahead as the slide is.
TEST_F(PieceTest, QuickStepFitsWhereThePairLands) {
    // With the pair at y 40 its lower edge is at 78. Row 2 begins at 76, so that stack refuses
    // both; row 3 begins at 114, so both are free at the normal fall. When dropping, ten frames
    // ahead reach about 139, so the slide is refused while the step still fits.
    const struct {
        const char *name;
        int stackTop;
        float y;
        bool down;
        float stepX, slideX; // after one frame: 116 is a slide started
    } cases[] = {
        {"stack reaching row 1, the pair in row 0", 1, 0, false, 80, 120},
        {"stack reaching row 3, the pair in row 1 dropping", 3, 40, true, 80, 120},
        {"stack reaching row 2, the pair sinking into row 1", 2, 40, false, 120, 120},
        {"stack reaching row 3, the pair in row 1", 3, 40, false, 80, 116},
    };
    for (const auto &c : cases) {
        for (const bool step : {false, true}) {
            StartRound(GAMEMODE_BLOB);
            sHandling handling;
            handling.quickStep = step;
            left.SetHandling(handling);
            Stack(2, c.stackTop);
            Spawn();
            PlaceHand(120, c.y, 1);
            if (c.down)
                Hold({K_VK_DOWN});
            else
                ReleaseKeys();
            left.DoInputCritterInHand();
            Hold(c.down ? std::initializer_list<EKeyboardLayout>{K_VK_DOWN, K_VK_LEFT}
                        : std::initializer_list<EKeyboardLayout>{K_VK_LEFT});
            // The frame before gave the pair its falling speed but also moved it down, so the
            // height is put back and the second critter worked out again before the sideways key
            // is tried.
            Hand().y = c.y;
            left.CalculateCritter2Position();
            left.DoInputCritterInHand();
            EXPECT_EQ(Hand().x, step ? c.stepX : c.slideX) << c.name << (step ? ", step" : ", slide");
        }
    }
    // The repeat never runs past a held key's count: held for minutes it still steps.
    StartRound(GAMEMODE_BLOB);
    left.SetHandling(Modern());
    Spawn();
    PlaceHand(200, 100, 1);
    // At 0.51 a frame the pair would reach the floor from y 100 in about 550 frames and lock.
    // Without a fall it stays in the hand for all 6000.
    left._speedLevel = 0.0f;
    Hand().speedy = 0.0f;
    Hold({K_VK_LEFT});
    for (int frame = 0; frame < 3000; ++frame) left.DoInputCritterInHand();
    // The direction changes over a frame with both keys down. The long hold to the left must not
    // disturb the one to the right, which has to bring the pair from x 0 back to the right wall.
    Hold({K_VK_LEFT, K_VK_RIGHT});
    left.DoInputCritterInHand();
    ReleaseKeys();
    left.DoInputCritterInHand();
    Hold({K_VK_RIGHT});
    for (int frame = 0; frame < 3000; ++frame) left.DoInputCritterInHand();
    EXPECT_EQ(Hand().x, 200.0f);
}

TEST_F(PieceTest, NetworkBoardOnlyFallsAndReadsNoKeys) {
    Spawn();
    // The keys held would slide, turn and drop a board that reads them. Here y grows by the plain
    // 0.51, not by the 6.12 that Down would give.
    left.setMode(MODE_NETWORK);
    Hold({K_VK_LEFT, K_VK_SPACE, K_VK_DOWN});
    left.DoInputCritterInHand();
    EXPECT_EQ(Hand().x, 120.0f);
    EXPECT_EQ(Hand().rotation, 1);
    EXPECT_FLOAT_EQ(Hand().y, 0.51f);
}

} // namespace
