/*
 * Checks the queue of pairs that both boards draw from. Each board keeps its own position in
 * critterDistributor, counted from 1, and a read past the end of the queue makes the pairs that
 * are lacking, so a slower board later finds the pairs the faster one had. The tests take pairs
 * through Animate or read the queue directly, then compare types, colours and sprites with the
 * recorded draws and the sprite tables.
 */
#include "tests/board/board_fixture.h"

#include <set>

#include "match/rules/random.h"

namespace {

std::string PairOf(const sHand &hand) { return CodeOf(hand.critter[0]) + CodeOf(hand.critter[1]); }

class DistributorTest : public BoardTest {
protected:
    // The board takes its next pair (its hand is emptied first).
    std::string Take(CPlayer &board, CPlayer &other) {
        // An empty type in the first critter marks the whole hand as empty. With nothing falling
        // in the well, the next Animate deals at once and returns true.
        board._critterInHand.critter[0].type = CRITTER_EMPTY;
        EXPECT_TRUE(board.Animate(&other));
        return PairOf(board._critterInHand);
    }
};

TEST_F(DistributorTest, BothBoardsGetTheSamePairsWhateverTheirPace) {
    std::vector<std::string> ahead;
    for (int i = 0; i < 8; ++i) {
        ahead.push_back(Take(left, right));
        // The preview read of the next pair, as the renderer makes it every frame.
        critterDistributor.GetCritterAnim(left._gameMode, 0, left._currentPieceInPot);
        // After the first take (i = 0) pair 1 is in the hand and the preview has made pair 2, so
        // the size is 2. After eight takes it is 9, and the right board's eight takes add nothing.
        EXPECT_EQ(critterDistributor.blocInPot.size(), static_cast<size_t>(i + 2));
    }
    std::vector<std::string> behind;
    for (int i = 0; i < 8; ++i) behind.push_back(Take(right, left));
    EXPECT_EQ(behind, ahead);
    EXPECT_EQ(critterDistributor.blocInPot.size(), 9u);
    EXPECT_GT(std::set<std::string>(ahead.begin(), ahead.end()).size(), 1u);
}

TEST_F(DistributorTest, FirstReadAfterResetMakesThePairAndTheSecondReadsItAgain) {
    const int32_t type = critterDistributor.GetCritterType(GAMEMODE_BLOB, 0, 1);
    EXPECT_EQ(critterDistributor.blocInPot.size(), 1u);
    EXPECT_EQ(critterDistributor.GetCritterType(GAMEMODE_BLOB, 0, 1), type);
    EXPECT_EQ(critterDistributor.blocInPot.size(), 1u);
    critterDistributor.Reset();
    EXPECT_TRUE(critterDistributor.blocInPot.empty());
}

// A read further ahead makes every pair up to it in order; nothing before the first
// pair or beyond the second critter exists.
TEST_F(DistributorTest, ReadsOutsideTheQueueStayInBounds) {
    // Pair 3 is asked of an empty queue, so pairs 1 and 2 are made on the way. Pair numbers start
    // at 1 while blocInPot starts at 0, hence index 2 below.
    const int32_t anim = critterDistributor.GetCritterAnim(GAMEMODE_WATER, 0, 3);
    ASSERT_EQ(critterDistributor.blocInPot.size(), 3u);
    EXPECT_EQ(anim, critterDistributor.blocInPot[2].critter[0].anim);
    EXPECT_EQ(critterDistributor.GetCritterType(GAMEMODE_WATER, 0, 0), CRITTER_EMPTY);
    EXPECT_EQ(critterDistributor.GetCritterType(GAMEMODE_WATER, 2, 1), CRITTER_EMPTY);
    EXPECT_EQ(critterDistributor.blocInPot.size(), 3u);
}

// Draws come in the order type 0, colour 0, type 1, colour 1; sprites follow the tables.
TEST_F(DistributorTest, PairFollowsTheDrawsAndTheSpriteTables) {
    RandomSeed(2024);
    int32_t draws[4];
    for (int32_t &draw : draws) draw = RandomNext();
    RandomSeed(2024);
    critterDistributor.AddCritters(GAMEMODE_ANIMALS);
    const sHand &pair = critterDistributor.blocInPot.back();
    for (int i = 0; i < 2; ++i) {
        const sCritter &critter = pair.critter[i];
        // An even type draw gives an animal and an odd one a food; the colour is the remainder by
        // 5.
        EXPECT_EQ(critter.type, draws[2 * i] % 2 == 0 ? CRITTER_ANIMAL : CRITTER_FOOD);
        EXPECT_EQ(critter.color, draws[2 * i + 1] % 5);
        const ssprite &row = (critter.type == CRITTER_ANIMAL ? spriteAnimo : spriteFood)[critter.color];
        EXPECT_EQ(critter.anim, row.minAnim);
        EXPECT_EQ(critter.minAnim, row.minAnim);
        EXPECT_EQ(critter.maxAnim, row.maxAnim);
    }
}

TEST_F(DistributorTest, EachModeDealsItsOwnKindsInEveryCombination) {
    const struct {
        int8_t mode;
        std::set<std::string> kinds;
    } cases[] = {
        {GAMEMODE_ANIMALS, {"AA", "AF", "FA", "FF"}},
        {GAMEMODE_WATER, {"SS", "SD", "DS", "DD"}},
        {GAMEMODE_BLOB, {"BB"}},
    };
    for (const auto &c : cases) {
        critterDistributor.Reset();
        std::set<std::string> kinds;
        std::set<int32_t> colours;
        bool sameColour = false;
        for (int i = 1; i <= 400; ++i) {
            const int8_t t0 = critterDistributor.GetCritterType(c.mode, 0, i);
            const int8_t t1 = critterDistributor.GetCritterType(c.mode, 1, i);
            const int32_t c0 = critterDistributor.GetCritterColor(c.mode, 0, i);
            const int32_t c1 = critterDistributor.GetCritterColor(c.mode, 1, i);
            // The string is indexed by the numeric critter type, so its letters must stay in the
            // order of the type values: 1 gives A and 5 gives D. The order within a pair counts,
            // which makes AF and FA different kinds.
            kinds.insert(std::string(1, ".AFBSD"[t0]) + ".AFBSD"[t1]);
            colours.insert(c0);
            colours.insert(c1);
            sameColour = sameColour || c0 == c1;
        }
        EXPECT_EQ(kinds, c.kinds) << "mode " << int(c.mode);
        EXPECT_EQ(colours, (std::set<int32_t>{0, 1, 2, 3, 4})) << "mode " << int(c.mode);
        EXPECT_TRUE(sameColour) << "mode " << int(c.mode);
    }
}

TEST(SpriteTables, EverySpongeColourHasSixteenTilesOfItsOwn) {
    std::set<int32_t> tiles;
    // The tile drawn is minAnim plus a shape from 0 to 15. insert reports false for a tile already
    // in the set, so two colours whose ranges overlap by even one tile fail here.
    for (const ssprite &row : spriteTableEponges)
        for (int32_t shape = 0; shape < 16; ++shape) EXPECT_TRUE(tiles.insert(row.minAnim + shape).second);
    for (const ssprite *table : {spriteTableGouttes, spriteAnimo, spriteFood})
        for (int colour = 0; colour < 5; ++colour)
            for (int32_t tile = table[colour].minAnim; tile <= table[colour].maxAnim; ++tile)
                EXPECT_EQ(tiles.count(tile), 0u) << "tile " << tile;
    for (const ssprite &row : spriteTableBoules)
        for (int32_t tile = row.minAnim; tile <= row.maxAnim; ++tile) EXPECT_EQ(tiles.count(tile), 0u) << tile;
    // A std::set is sorted, so rbegin gives the highest sponge tile.
    EXPECT_LE(*tiles.rbegin(), 227);
}

} // namespace
