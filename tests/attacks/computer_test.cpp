#include "match/rules/CDistributor.h"
#include "tests/attacks/attack_fixture.h"

class ComputerTest : public AttackTest {
protected:
    void SetUp() override {
        AttackTest::SetUp();
        me.setMode(MODE_COMPUTER);
        me.SetComputerSpeed(1);
    }

    // The next pair both boards take: two blobs of these colours.
    static void QueueBlobs(int32_t first, int32_t second) {
        sHand pair{};
        for (int i = 0; i < 2; ++i) {
            sCritter &critter = pair.critter[i];
            critter.type = CRITTER_BLOB;
            critter.color = i == 0 ? first : second;
            critter.anim = critter.minAnim = spriteTableBoules[critter.color].minAnim;
            critter.maxAnim = spriteTableBoules[critter.color].maxAnim;
        }
        critterDistributor.blocInPot.push_back(pair);
    }

    // Steers the pair in hand until it locks; the frames it took, -1 past the limit.
    int SteerUntilLocked(int limit = 5000) {
        for (int frame = 1; frame <= limit; ++frame) {
            me.DoInputCritterInHand();
            if (me._critterInHand.critter[0].type == CRITTER_EMPTY) return frame;
        }
        return -1;
    }

    sHand &Hand() { return me._critterInHand; }
};

// Columns topped by 3, 2 and 1 and a pair of 1 over 2: column 1, where the second
// critter matches, so it is turned below the first and lands on the 2.
TEST_F(ComputerTest, ItPlaysTheMatchingCritterOntoTheLeftmostMatchingColumn) {
    Stack(me, 0, {3});
    Stack(me, 1, {2});
    Stack(me, 2, {1});
    QueueBlobs(1, 2);
    me.Animate(&other);
    sPossibility target{};
    ASSERT_TRUE(Access::FindTopMatch(me, &target));
    EXPECT_EQ(target.column, 1);
    EXPECT_EQ(target.whichCritterInHand, 1);

    ASSERT_GT(SteerUntilLocked(), 0);
    EXPECT_EQ(Cell(me, 1, 9).color, 2);
    EXPECT_EQ(Cell(me, 1, 8).color, 1);
    EXPECT_EQ(Cell(me, 1, 10).color, 2);
}

TEST_F(ComputerTest, EachModeHasItsOwnIdeaOfAMatch) {
    struct Case {
        int8_t mode;
        int8_t topType;
        int32_t topColor;
        sCritter first, second;
        bool found;
        int32_t which;
    };
    const auto critter = [](int8_t type, int32_t color) {
        sCritter c{};
        c.type = type;
        c.color = color;
        return c;
    };
    const Case cases[] = {
        // Animals and foods: the other kind of the same colour.
        {GAMEMODE_ANIMALS, CRITTER_ANIMAL, 2, critter(CRITTER_ANIMAL, 2), critter(CRITTER_FOOD, 2), true, 1},
        {GAMEMODE_ANIMALS, CRITTER_ANIMAL, 2, critter(CRITTER_ANIMAL, 2), critter(CRITTER_ANIMAL, 2), false, 0},
        // Water: a drop for a sponge before a sponge for a sponge.
        {GAMEMODE_WATER, CRITTER_SPONGE, 3, critter(CRITTER_SPONGE, 3), critter(CRITTER_DROP, 3), true, 1},
        {GAMEMODE_WATER, CRITTER_SPONGE, 3, critter(CRITTER_SPONGE, 3), critter(CRITTER_DROP, 1), true, 0},
        {GAMEMODE_WATER, CRITTER_SPONGE, 3, critter(CRITTER_DROP, 1), critter(CRITTER_SPONGE, 1), false, 0},
        // Blobs: the same colour; black on top never matches.
        {GAMEMODE_BLOB, CRITTER_BLOB, 4, critter(CRITTER_BLOB, 4), critter(CRITTER_BLOB, 4), true, 0},
        {GAMEMODE_BLOB, CRITTER_BLOB, COLOR_BLACK, critter(CRITTER_BLOB, 4), critter(CRITTER_BLOB, 1), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.first.color << c.second.color);
        Start(c.mode);
        Put(me, 4, 10, c.topType, c.topColor);
        Hand().critter[0] = c.first;
        Hand().critter[1] = c.second;
        sPossibility target{};
        ASSERT_EQ(Access::FindTopMatch(me, &target), c.found);
        if (!c.found) continue;
        EXPECT_EQ(target.column, 4);
        EXPECT_EQ(target.whichCritterInHand, c.which);
    }
}

// A matching column stacked up to row 4 or higher is left for the lowest column (0).
TEST_F(ComputerTest, AMatchingColumnStackedTooHighIsAvoided) {
    struct Case {
        int32_t topRow;
        float x; // after one frame from x 120: towards column 5, or towards column 0
    };
    for (const Case &c : {Case{5, 124.0f}, Case{4, 116.0f}, Case{3, 116.0f}}) {
        SCOPED_TRACE(c.topRow);
        Start(GAMEMODE_BLOB);
        me.setMode(MODE_COMPUTER);
        // Neighbours never share a colour, so nothing vanishes.
        for (int32_t row = 10; row >= c.topRow; --row) Put(me, 5, row, CRITTER_BLOB, row == c.topRow ? 1 : 3 + row % 2);
        for (int32_t column = 1; column < 5; ++column) Put(me, column, 10, CRITTER_BLOB, 3 * (column % 2));
        QueueBlobs(1, 2);
        me.Animate(&other);
        me.DoInputCritterInHand();
        EXPECT_EQ(Hand().x, c.x);
    }
}

// Nothing to match in an empty well: column 0 is the lowest and column 1 as low, so the
// pair lies flat, its second critter to the left, against the left wall.
TEST_F(ComputerTest, OnAnEmptyWellThePairLandsFlatInColumnsZeroAndOne) {
    QueueBlobs(0, 1);
    me.Animate(&other);
    ASSERT_GT(SteerUntilLocked(), 0);
    EXPECT_EQ(Cell(me, 0, 10).color, 1);
    EXPECT_EQ(Cell(me, 1, 10).color, 0);
    for (int32_t column = 2; column < GRID_COLUMNS; ++column) EXPECT_EQ(Cell(me, column, 10).type, CRITTER_EMPTY);
}

// Past the right wall the altitude folds back: column 5 is compared with column 2.
TEST_F(ComputerTest, TheLowestColumnFiveIsComparedWithColumnTwo) {
    EXPECT_EQ(Access::GetColumnAltitude(me, 6), Access::GetColumnAltitude(me, 2));
    struct Case {
        int32_t columnTwoHeight;
        int16_t rotation;
    };
    // Column 4 stands one row higher than column 5 either way.
    for (const Case &c : {Case{1, 2}, Case{3, 1}}) {
        SCOPED_TRACE(c.columnTwoHeight);
        Start(GAMEMODE_BLOB);
        me.setMode(MODE_COMPUTER);
        for (int32_t column = 0; column < 5; ++column) {
            const int32_t height = column == 2 ? c.columnTwoHeight : 1;
            for (int32_t row = 10; row > 10 - height; --row) Put(me, column, row, CRITTER_BLOB, 3 + (column + row) % 2);
        }
        EXPECT_EQ(Access::GetColumnAltitude(me, 6), 10 - c.columnTwoHeight);
        EXPECT_EQ(Access::GetColumnAltitude(me, -1), 10 - c.columnTwoHeight);
        QueueBlobs(0, 1);
        me.Animate(&other);
        me.DoInputCritterInHand();
        EXPECT_EQ(Hand().rotation, c.rotation);
    }
}

// With its first critter touching down, the computer locks at once; a human pair in the
// same place waits out the lock delay.
TEST_F(ComputerTest, TheComputerLocksOnTouchDown) {
    for (ENUMMODE mode : {MODE_COMPUTER, MODE_PLAYER}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Start(GAMEMODE_BLOB);
        me.setMode(mode);
        // Column 3 is the lowest, two rows below its right neighbour: the computer wants
        // the pair upright right where it is.
        for (int32_t column = 0; column < GRID_COLUMNS; ++column)
            Stack(me, column,
                  column == 3 ? std::initializer_list<int32_t>{3} : std::initializer_list<int32_t>{0, 4, 0});
        QueueBlobs(1, 2);
        me.Animate(&other);
        Hand().y = 9 * 38.0f;
        me.CalculateCritter2Position();
        EXPECT_EQ(SteerUntilLocked(), mode == MODE_COMPUTER ? 1 : 120);
        EXPECT_EQ(Cell(me, 3, 9).color, 1);
        EXPECT_EQ(Cell(me, 3, 8).color, 2);
    }
}

// The computer's speed multiplies the fall, up to the 8-pixel cap.
TEST_F(ComputerTest, AtSpeedTwelveThePairFallsSixPixelsThenTheCapOfEight) {
    struct Case {
        float speedLevel;
        float y;
    };
    for (const Case &c : {Case{0.5f, 6.0f}, Case{0.67f, 8.0f}, Case{5.0f, 8.0f}}) {
        SCOPED_TRACE(c.speedLevel);
        Start(GAMEMODE_BLOB);
        me.setMode(MODE_COMPUTER);
        me.SetComputerSpeed(12);
        me._speedLevel = c.speedLevel;
        me.Animate(&other);
        me.DoInputCritterInHand();
        EXPECT_FLOAT_EQ(Hand().y, c.y);
    }
}
