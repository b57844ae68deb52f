#include <vector>

#include "frontend/settings.h"
#include "match/rules/match.h"
#include "match/rules/random.h"
#include "tests/attacks/attack_fixture.h"
#include "tools/sim/HeadlessKit.h"

namespace {

void ExpectSprites(const sCritter &critter, int32_t anim, int32_t minAnim, int32_t maxAnim) {
    EXPECT_EQ(critter.anim, anim);
    EXPECT_EQ(critter.minAnim, minAnim);
    EXPECT_EQ(critter.maxAnim, maxAnim);
}

// The garbage units a board sent since the events were cleared, as the rules tell it.
int32_t GarbageSent(int side) {
    int32_t units = 0;
    for (const sMatchEvent &event : gMatch.events)
        if (event.kind == EVENT_GARBAGE_SENT && event.side == side) units += event.value;
    return units;
}

} // namespace

// An animal beside its food is a chain step of 2 critters: 2 units of garbage, which
// only the highest difficulty lets through.
TEST_F(AttackTest, AnimalsAndFoodSendGarbageOnlyAtTheHighestDifficulty) {
    for (int32_t difficulty : {0, 1, 2}) {
        SCOPED_TRACE(difficulty);
        Start(GAMEMODE_ANIMALS, difficulty);
        Put(me, 0, 10, CRITTER_ANIMAL, 2);
        Put(me, 1, 10, CRITTER_FOOD, 2);
        gMatch.events.clear();
        me.Animate(&other);
        EXPECT_EQ(Cell(me, 0, 10).type, CRITTER_EMPTY);
        EXPECT_EQ(Staged(other), difficulty == 2 ? 2 : 0);
        EXPECT_EQ(GarbageSent(0), difficulty == 2 ? 2 : 0);
        for (const sCritter &staged : other._blackcritters)
            if (staged.type != CRITTER_EMPTY) ExpectSprites(staged, 96, 96, 96);
    }
}

// Whatever the draw, a special finds nothing to blacken in an empty well and the unit
// is staged at the bottom of the staging grid.
TEST_F(AttackTest, AnAttackOfOneOnAnEmptyWellIsStaged) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Start(GAMEMODE_BLOB);
        RandomSeed(seed);
        me.AddBlackCritter(1, false);
        ASSERT_EQ(Staged(me), 1);
        EXPECT_EQ(RunningSpecials(me), 0);
        int staged = 0;
        while (me._blackcritters[staged].type == CRITTER_EMPTY) ++staged;
        EXPECT_GE(staged, 60);
        ExpectSprites(me._blackcritters[staged], 136, 136, 144);
    }
}

TEST_F(AttackTest, AnAttackStopsWhenEveryUnitIsPlacedAndCannotOverflowTheStaging) {
    Start(GAMEMODE_ANIMALS, 2);
    gMatch.events.clear();
    me.AddBlackCritter(8, false);
    EXPECT_EQ(Staged(me), 8);
    me.AddBlackCritter(500, false);
    // 36 tries a row fill most rows, never more than the 66 cells.
    EXPECT_GT(Staged(me), 50);
    EXPECT_LE(Staged(me), GRID_CELLS);
    EXPECT_EQ(GarbageSent(1), 508) << "what the other board sent";
}

TEST_F(AttackTest, NetworkAttacksAreOnlyCounted) {
    me.AddBlackCritter(4, true);
    EXPECT_EQ(me._blacksToSend, 4);
    EXPECT_EQ(Staged(me), 0);
    me.AddBlackCritter(0, false);
    me.AddBlackCritter(-3, false);
    EXPECT_EQ(Staged(me), 0);
}

// The victim is the highest critter, the leftmost of equally high ones, and black ones
// are passed over. It shows sprite 100 until the animation ends, then the black critter's.
TEST_F(AttackTest, ASpecialBlackensTheHighestCritterForItsLength) {
    struct Case {
        bool scissors;
        int32_t firstFrame, lastFrame, speed, length;
    };
    for (const Case &c : {Case{true, 157, 161, 20, 100}, Case{false, 136, 155, 6, 120}}) {
        SCOPED_TRACE(c.scissors ? "scissors" : "lightning");
        Start(GAMEMODE_BLOB);
        Stack(me, 1, {0, 1});
        Stack(me, 2, {0, 1, 5});
        Stack(me, 4, {2, 3, 4});
        Stack(me, 5, {2, 3, 4, 0});
        Put(me, 5, 7, CRITTER_BLOB, COLOR_BLACK);
        ASSERT_TRUE(c.scissors ? Access::addScisors(me) : Access::addEclair(me));

        const sCritter &victim = Cell(me, 4, 8);
        EXPECT_TRUE(IsBlack(victim));
        ExpectSprites(victim, 100, 100, 100);
        const sMalusAnimation &slot = me._maluses[0];
        EXPECT_TRUE(slot.alive);
        EXPECT_EQ(slot.x, 160.0f);
        EXPECT_EQ(slot.y, 8 * 38.0f);
        EXPECT_EQ(slot.frame, c.firstFrame);
        EXPECT_EQ(slot.maxFrame, c.lastFrame);
        EXPECT_EQ(slot.speed, c.speed);
        EXPECT_EQ(slot.toBlack, 8 * 6 + 4);
        EXPECT_EQ(slot.sourceMoxel, spriteTableBoules[4].minAnim);

        for (int frame = 1; frame < c.length; ++frame) Access::AnimateMaluses(me);
        EXPECT_TRUE(slot.alive);
        Access::AnimateMaluses(me);
        EXPECT_FALSE(slot.alive);
        ExpectSprites(victim, 136, 136, 144);
        // The other critters were not touched.
        EXPECT_EQ(Cell(me, 5, 8).color, 4);
    }
}

TEST_F(AttackTest, TheSpecialsDrawWhereTheirCritterWasBlackened) {
    Stack(me, 3, {0, 1});
    ASSERT_TRUE(Access::addScisors(me));
    Stack(me, 0, {2});
    ASSERT_TRUE(Access::addEclair(me));
    me._maluses[0].flipx = true;
    me._maluses[1].flipx = false;

    sMalusSprite shown{};
    ASSERT_TRUE(me.GetMalusSprite(0, 380, &shown));
    EXPECT_EQ(shown.x, 380 + 120);
    EXPECT_EQ(shown.y, 23 + 9 * 38);
    EXPECT_EQ(shown.overlay, 162);
    EXPECT_EQ(shown.sprite, 157);
    EXPECT_TRUE(shown.flipx);
    ASSERT_TRUE(me.GetMalusSprite(1, 20, &shown));
    EXPECT_EQ(shown.x, 20);
    EXPECT_EQ(shown.y, 23 + 10 * 38);
    EXPECT_EQ(shown.overlay, -1);
    EXPECT_EQ(shown.sprite, 136);
    EXPECT_FALSE(shown.flipx);
    EXPECT_FALSE(me.GetMalusSprite(2, 20, &shown));

    // The overlay runs five sprites ahead and stops at 164.
    for (int frame = 0; frame < 80; ++frame) Access::AnimateMaluses(me);
    ASSERT_TRUE(me.GetMalusSprite(0, 380, &shown));
    EXPECT_EQ(shown.sprite, 161);
    EXPECT_EQ(shown.overlay, 164);
}

TEST_F(AttackTest, TheScissorsSoundStartsOncePerAnimationAndIsShared) {
    Stack(me, 0, {0, 1});
    Stack(me, 1, {2, 3});
    const headless::sSample &scissors = *headless::Sample(snd_cissors);

    ASSERT_TRUE(Access::addScisors(me));
    for (int frame = 0; frame < 100; ++frame) Access::AnimateMaluses(me);
    EXPECT_EQ(scissors.plays, 1);
    EXPECT_EQ(scissors.volume, 4 * 7);

    // Two at once, while the first start still plays: one sample for both.
    headless::EndSamples();
    ASSERT_TRUE(Access::addScisors(me));
    ASSERT_TRUE(Access::addScisors(me));
    for (int frame = 0; frame < 100; ++frame) Access::AnimateMaluses(me);
    EXPECT_EQ(scissors.plays, 2);

    // Past its fourth sprite a scissors starts no sound.
    Stack(me, 2, {4});
    headless::EndSamples();
    ASSERT_TRUE(Access::addScisors(me));
    for (int frame = 0; frame < 60; ++frame) Access::AnimateMaluses(me);
    headless::EndSamples();
    for (int frame = 60; frame < 100; ++frame) Access::AnimateMaluses(me);
    EXPECT_EQ(scissors.plays, 3);
}

TEST_F(AttackTest, TheThunderStartsWithTheLightningUnlessPlaying) {
    Stack(me, 0, {0, 1, 2});
    const headless::sSample &thunder = *headless::Sample(snd_thunder);
    ASSERT_TRUE(Access::addEclair(me));
    EXPECT_EQ(thunder.plays, 1);
    EXPECT_EQ(thunder.volume, 3 * 7);
    ASSERT_TRUE(Access::addEclair(me));
    EXPECT_EQ(thunder.plays, 1);
    headless::EndSamples();
    ASSERT_TRUE(Access::addEclair(me));
    EXPECT_EQ(thunder.plays, 2);
}

// Destroyed beside a group while its scissors ran, the critter comes back black when
// the animation ends, then falls.
TEST_F(AttackTest, ABlackenedCritterDestroyedEarlyComesBackBlack) {
    me._groupBlob = 2;
    Stack(me, 0, {0, 2});
    ASSERT_TRUE(Access::addScisors(me));
    ASSERT_TRUE(IsBlack(Cell(me, 0, 9)));
    Put(me, 1, 10, CRITTER_BLOB, 0);

    me.Animate(&other);
    EXPECT_EQ(Cell(me, 0, 10).type, CRITTER_EMPTY);
    EXPECT_EQ(Cell(me, 0, 9).type, CRITTER_EMPTY);
    for (int frame = 2; frame < 100; ++frame) me.Animate(&other);
    EXPECT_EQ(Cell(me, 0, 9).type, CRITTER_EMPTY);

    me.Animate(&other);
    EXPECT_TRUE(IsBlack(Cell(me, 0, 9)));
    ExpectSprites(Cell(me, 0, 9), 136, 136, 144);
    for (int frame = 0; frame < 5; ++frame) me.Animate(&other);
    EXPECT_TRUE(IsBlack(Cell(me, 0, 10)));
    EXPECT_EQ(Cell(me, 0, 9).type, CRITTER_EMPTY);
}

// A staged black enters row 0 of its column and falls a row every 5 frames onto the stack.
TEST_F(AttackTest, AStagedBlackDropsIntoItsColumn) {
    Stack(me, 2, {0, 1});
    me._blackcritters[10 * 6 + 2] = sCritter{};
    me._blackcritters[10 * 6 + 2].type = CRITTER_BLOB;
    me._blackcritters[10 * 6 + 2].color = COLOR_BLACK;

    me.Animate(&other);
    EXPECT_EQ(Staged(me), 0);
    EXPECT_TRUE(IsBlack(Cell(me, 2, 0)));
    ExpectSprites(Cell(me, 2, 0), 136, 136, 144);
    for (int32_t row = 1; row <= 8; ++row) {
        for (int frame = 0; frame < 4; ++frame) me.Animate(&other);
        EXPECT_TRUE(IsBlack(Cell(me, 2, row - 1))) << row;
        me.Animate(&other);
        EXPECT_TRUE(IsBlack(Cell(me, 2, row))) << row;
    }
    EXPECT_EQ(Cell(me, 2, 8).yFall, 0);
    // Once it rests, on the frame it lands, the well hands out the next pair.
    EXPECT_NE(me._critterInHand.critter[0].type, CRITTER_EMPTY);
}

// Each column takes one black a frame; six in one column follow each other as soon as
// the one before has left row 0. A black falls only once the one below it has left its
// cell, so after the second they come every 9 frames.
TEST_F(AttackTest, StagedBlacksArriveOnePerColumnAndFrame) {
    Start(GAMEMODE_ANIMALS, 2);
    me.AddBlackCritter(1, false);
    const int32_t single = [&] {
        for (int32_t i = 0; i < GRID_CELLS; ++i)
            if (me._blackcritters[i].type != CRITTER_EMPTY) return i % GRID_COLUMNS;
        return -1;
    }();
    const int32_t column = single == 0 ? 5 : 0;
    for (int32_t row = 5; row <= 9; ++row) me._blackcritters[row * 6 + column] = me._blackcritters[60 + single];
    me._blackcritters[10 * 6 + column] = me._blackcritters[60 + single];

    std::vector<int> arrivals;
    for (int frame = 1; frame <= 80; ++frame) {
        const int before = Staged(me, column);
        me.Animate(&other);
        if (Staged(me, column) < before) arrivals.push_back(frame);
        if (frame == 1) {
            EXPECT_TRUE(IsBlack(Cell(me, single, 0)));
            EXPECT_EQ(Staged(me, single), 0);
        }
    }
    EXPECT_EQ(arrivals, (std::vector<int>{1, 6, 15, 24, 33, 42}));
    for (int32_t row = 5; row <= 10; ++row) {
        EXPECT_TRUE(IsBlack(Cell(me, column, row))) << row;
        ExpectSprites(Cell(me, column, row), 96, 96, 96);
    }
}

// Garbage for a column full to its top waits while anything can still fall, and is
// thrown away once the well rests.
TEST_F(AttackTest, AFullColumnThrowsItsGarbageAwayOnceTheWellRests) {
    for (bool somethingFalls : {false, true}) {
        SCOPED_TRACE(somethingFalls);
        Start(GAMEMODE_BLOB);
        // No two neighbours share a colour, so nothing matches.
        for (int32_t i = 0; i < GRID_CELLS; ++i)
            Put(me, i % GRID_COLUMNS, i / GRID_COLUMNS, CRITTER_BLOB, (i / GRID_COLUMNS + 2 * (i % GRID_COLUMNS)) % 5);
        if (somethingFalls) Put(me, 4, 10, CRITTER_EMPTY, 0);
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            me._blackcritters[60 + column].type = CRITTER_BLOB;
            me._blackcritters[54 + column].type = CRITTER_BLOB;
        }
        Access::TransferBlackCritter(me);
        EXPECT_EQ(Staged(me), somethingFalls ? 12 : 0);
        EXPECT_FALSE(IsBlack(Cell(me, 0, 0)));
    }
}
