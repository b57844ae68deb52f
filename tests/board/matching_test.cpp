/*
 * Checks which critters vanish in each game mode and what a removal sets off: score, blacks or
 * water sent to the opponent, sounds and banners. A well is laid out and stepped with Animate,
 * which removes a completed group and advances the chain counter _comboValue. A step scores the
 * counted critters times the step's number, and the counter falls back to 0 when the next pair is
 * dealt. The last tests cover AnimateBoules, which sets sponge shapes and spends the random draws
 * of the idle animation.
 */
#include "match/boardshow.h"
#include "tests/board/board_fixture.h"

#include "frontend/settings.h"
#include "match/rules/random.h"

namespace {

// One layout and its outcome after a single frame. The score is that of a first step, so it equals
// the number of counted critters, and blacks cleared along with a group add nothing to it.
struct MatchCase {
    const char *name;
    int groupSize; // moxelMoxel or moxelWater
    std::initializer_list<const char *> before;
    std::vector<std::string> after; // rows from 11 - after.size() down to 10, one frame later
    int32_t score;
};

class MatchingTest : public BoardTest {
protected:
    void RunCases(int8_t mode, std::initializer_list<MatchCase> cases) {
        for (const MatchCase &c : cases) {
            // StartRound has to come first because it resets the boards, and the score with them;
            // the group sizes and the layout are then set for this case.
            StartRound(mode);
            left._groupBlob = c.groupSize;
            left._groupWater = c.groupSize;
            Lay(left, c.before);
            left.Animate(&right);
            // A case lists the bottom rows it cares about: with two rows in after, the comparison
            // starts at row 11 - 2 = 9.
            EXPECT_EQ(Rows(left, GRID_ROWS - static_cast<int>(c.after.size())), c.after) << c.name;
            EXPECT_EQ(left._score, c.score) << c.name;
        }
    }
    // Blacks sent by a chain wait in _blackcritters of the receiving board, so the tests pass the
    // opponent here.
    int StagedBlacks(const CPlayer &board) {
        int count = 0;
        for (const sCritter &entry : board._blackcritters) count += entry.type == CRITTER_BLOB;
        return count;
    }
};

// A match needs an animal and a food of one colour side by side; two of the same kind do nothing.
// In the last case the blacks in columns 0 and 3 touch the match and go, while the one in column 4
// touches just another black and stays.
TEST_F(MatchingTest, AnimalsVanishWithTheFoodOfTheirColourTheyTouch) {
    RunCases(GAMEMODE_ANIMALS,
             {
                 {"animal between two foods", 0, {"F0 A0 F0 .. .. .."}, {".. .. .. .. .. .."}, 3},
                 {"animal on its food",
                  0,
                  {".. A1 .. .. .. ..", ".. F1 .. .. .. .."},
                  {".. .. .. .. .. ..", ".. .. .. .. .. .."},
                  2},
                 {"animal on an animal",
                  0,
                  {"A0 .. .. .. .. ..", "A0 .. .. .. .. .."},
                  {"A0 .. .. .. .. ..", "A0 .. .. .. .. .."},
                  0},
                 {"two foods", 0, {"F3 F3 .. .. .. .."}, {"F3 F3 .. .. .. .."}, 0},
                 {"animal and food of other colours", 0, {"A0 F1 .. .. .. .."}, {"A0 F1 .. .. .. .."}, 0},
                 {"black beside a match goes uncounted", 0, {"XX A2 F2 XX XX .."}, {".. .. .. .. XX .."}, 2},
             });
}

// Groups join through the four sides. In the diagonal case the two pairs of B1 meet at a corner,
// in columns 1 and 2, so they count as two groups of 2 and stay under the size of 4.
TEST_F(MatchingTest, BlobsVanishInGroupsOfTheChosenSize) {
    RunCases(GAMEMODE_BLOB,
             {
                 {"three of four", 4, {"B1 B1 B1 .. .. .."}, {"B1 B1 B1 .. .. .."}, 0},
                 {"four, with a black neighbour uncounted", 4, {"B1 B1 B1 B1 XX .."}, {".. .. .. .. .. .."}, 4},
                 {"blacks on all four sides go uncounted",
                  4,
                  {".. XX .. .. .. ..", "XX B1 B1 B1 B1 XX", "B0 XX B2 B3 B0 B2"},
                  {".. .. .. .. .. ..", ".. .. .. .. .. ..", "B0 .. B2 B3 B0 B2"},
                  4},
                 {"four around a corner",
                  4,
                  {"B2 .. .. .. .. ..", "B2 B2 B2 B0 .. .."},
                  {".. .. .. .. .. ..", ".. .. .. B0 .. .."},
                  4},
                 {"diagonals do not join",
                  4,
                  {"B1 B1 B3 .. .. ..", "B4 B3 B1 B1 .. .."},
                  {"B1 B1 B3 .. .. ..", "B4 B3 B1 B1 .. .."},
                  0},
                 {"a pair when two are enough", 2, {"B0 B0 B1 .. .. .."}, {".. .. B1 .. .. .."}, 2},
                 {"blacks never group", 2, {"XX XX .. .. .. .."}, {"XX XX .. .. .. .."}, 0},
             });
}

// The drop counts towards the size: D0 with one S0 makes 2, short of 3. In the second case three
// drops touch a sponge and go with the two sponges, 5 in all; the drop in row 9, column 3 touches
// just another drop and stays.
TEST_F(MatchingTest, DropsVanishWithTheSpongesOfTheirColourJoinedToThem) {
    RunCases(GAMEMODE_WATER,
             {
                 {"drop and one sponge of three", 3, {"D0 S0 .. .. .. .."}, {"D0 S0 .. .. .. .."}, 0},
                 {"drop and two sponges, touching drops taken along",
                  3,
                  {".. D0 .. D0 .. ..", "D0 S0 S0 D0 D1 .."},
                  {".. .. .. D0 .. ..", ".. .. .. .. D1 .."},
                  5},
                 {"the fill does not pass through a drop", 3, {"D0 D0 S0 .. .. .."}, {"D0 D0 S0 .. .. .."}, 0},
                 {"drop and one sponge of two", 2, {"D0 S0 S1 .. .. .."}, {".. .. S1 .. .. .."}, 2},
                 {"sponges without a drop", 2, {"S0 S0 S0 S0 .. .."}, {"S0 S0 S0 S0 .. .."}, 0},
             });
}

TEST_F(MatchingTest, WaterStepRaisesTheOpponentsWaterByTwiceTheStep) {
    StartRound(GAMEMODE_WATER);
    Lay(left, {"D0 S0 .. .. .. .."});
    // The counter stands at 2, so this removal is step 3. It scores 3 * 2 critters and takes 2 * 3
    // = 6 off the opponent's _waterLevel, where a lower value means higher water.
    left._comboValue = 2;
    left.Animate(&right);
    EXPECT_EQ(left._score, 3 * 2);
    EXPECT_EQ(right._waterLevel, 100.0f - 6.0f);
    EXPECT_EQ(left._waterLevel, 100.0f);
}

// The first group's removal lets a critter fall: the second group waits for it to land
// and goes as the second step. With nothing falling the next pair comes at once and the
// second group opens a new chain.
TEST_F(MatchingTest, TwoGroupsCompletedByOnePairGoOneAfterTheOther) {
    left._groupBlob = 2;
    Lay(left, {"B2 .. .. .. .. ..", "B0 B0 .. .. B1 B1"});
    gMatch.events.clear();
    left.Animate(&right);
    EXPECT_EQ(left._score, 2);
    EXPECT_EQ(left._critterInHand.critter[0].type, CRITTER_EMPTY);
    // B2 needs five frames to drop from row 9 to row 10. When it lands, the B1 pair goes as step 2
    // and adds 2 * 2 to the score, and as many blacks.
    for (int frame = 0; frame < 5; ++frame) left.Animate(&right);
    EXPECT_EQ(Rows(left, 10), (std::vector<std::string>{"B2 .. .. .. .. .."}));
    EXPECT_EQ(left._score, 2 + 2 * 2);
    EXPECT_EQ(StagedBlacks(right), 2 + 2 * 2);
    ShowFrameOut(true);
    EXPECT_EQ(left.Show().banners[0].speed, 0.02f) << "the second step brings up the short chain's banner";
    EXPECT_NE(left._critterInHand.critter[0].type, CRITTER_EMPTY);

    StartRound(GAMEMODE_BLOB);
    left._groupBlob = 2;
    Lay(left, {"B0 B0 .. .. B1 B1"});
    left.Animate(&right);
    EXPECT_EQ(left._score, 2);
    EXPECT_NE(left._critterInHand.critter[0].type, CRITTER_EMPTY);
    // Dealing the pair has reset the counter, so the B1 pair goes in the next frame as step 1
    // again and adds 2, not 4.
    EXPECT_EQ(left._comboValue, 0);
    left.Animate(&right);
    EXPECT_EQ(left._score, 2 + 2);
    EXPECT_EQ(left._comboValue, 1);
    EXPECT_EQ(StagedBlacks(right), 2 + 2);
}

TEST_F(MatchingTest, FirstFiveStepsHaveTheirSoundAndLaterStepsBringTheBanners) {
    const struct {
        float banner0, banner1;
    } banners[] = {{0.0f, 0.0f}, {0.02f, 0.0f}, {-0.05f, 0.02f}, {-0.05f, 0.02f}, {-0.05f, 0.02f}, {-0.05f, 0.02f}};
    for (int v = 1; v <= 6; ++v) {
        SoundCalls().clear();
        gMatch.events.clear();
        // ChainStep raises the counter and returns the new step. The board isn't reset between
        // rounds of the loop, so the calls give 1 to 6.
        EXPECT_EQ(CPlayerTestAccess::ChainStep(left), v);
        // Step v plays the sample numbered v - 1: first the play call, then its volume. Step 6 has
        // no sample, so nothing may be logged.
        const std::vector<headless::sSoundCall> expected =
            v <= 5 ? std::vector<headless::sSoundCall>{{"combo" + std::to_string(v - 1) + ".wav", "play", 0},
                                                       {"combo" + std::to_string(v - 1) + ".wav", "volume", 49}}
                   : std::vector<headless::sSoundCall>{};
        EXPECT_EQ(SoundCalls(), expected) << "step " << v;
        ShowFrameOut(true);
        EXPECT_EQ(left.Show().banners[0].speed, banners[v - 1].banner0) << "step " << v;
        EXPECT_EQ(left.Show().banners[1].speed, banners[v - 1].banner1) << "step " << v;
    }
}

TEST_F(MatchingTest, SixthStepIsSilentButScoresAndSends) {
    left._groupBlob = 2;
    Lay(left, {"B0 B0 .. .. .. .."});
    // Starting at 5 makes this removal step 6, worth 6 * 2 = 12 points and 12 blacks.
    left._comboValue = 5;
    left.Animate(&right);
    EXPECT_EQ(left._score, 6 * 2);
    EXPECT_EQ(StagedBlacks(right), 6 * 2);
    for (const headless::sSoundCall &call : SoundCalls()) EXPECT_NE(call.sample.substr(0, 5), "combo");
}

TEST_F(MatchingTest, SpongeShapeJoinsSameColouredSpongesOnFourSides) {
    const struct {
        const char *name;
        std::initializer_list<const char *> rows;
        int32_t shape;
    } cases[] = {
        {"alone", {".. .. S0 .. .. ..", ".. .. S1 .. .. .."}, 0},
        {"all four sides", {".. .. S0 .. .. ..", ".. S0 S0 S0 .. ..", ".. .. S0 .. .. .."}, 7},
        {"above and left", {".. .. S0 .. .. ..", ".. S0 S0 .. .. ..", ".. .. S1 .. .. .."}, 9},
        {"other colours and drops", {".. .. S1 .. .. ..", ".. D0 S0 S2 .. ..", ".. .. D0 .. .. .."}, 0},
    };
    for (const auto &c : cases) {
        Lay(left, c.rows);
        CPlayerTestAccess::AnimateBoules(left);
        // The checked cell is row 9, column 2. The shape is not a sum of one bit per side: four
        // joined sides give 7, not 15.
        EXPECT_EQ(left._critters[9 * GRID_COLUMNS + 2].spongeValue, c.shape) << c.name;
    }
    Lay(left, {"B0 .. .. .. .. .."});
    // A shape left over in a cell that holds no sponge must go back to 0.
    left._critters[60].spongeValue = 5;
    CPlayerTestAccess::AnimateBoules(left);
    EXPECT_EQ(left._critters[60].spongeValue, 0);
}

// Two draws per critter every frame, also for one already spinning or animating.
TEST_F(MatchingTest, IdleAnimationDrawsTwicePerCritter) {
    Lay(left, {"B0 S1 .. .. .. ..", "B2 D3 A4 .. .. .."});
    left._critters[60].rotationInAction = true;
    left._critters[61].animInAction = true;
    EffectRandomSeed(31);
    // Five critters at two draws each use ten; the eleventh shows that no more were taken.
    int32_t draws[11];
    for (int32_t &draw : draws) draw = EffectRandomNext();
    EffectRandomSeed(31);
    RandomSeed(5);
    CPlayerTestAccess::AnimateBoules(left);
    EXPECT_EQ(EffectRandomNext(), draws[10]);
    EXPECT_EQ(GetRandomState().rules, 5u);
}

} // namespace
