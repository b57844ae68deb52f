#include <utility>
#include <vector>

#include "frontend/settings.h"
#include "match/rules/random.h"
#include "tests/attacks/attack_fixture.h"

class WaterTest : public AttackTest {
protected:
    void SetUp() override { Start(GAMEMODE_WATER); }
};

TEST_F(WaterTest, AddedWaterStopsAtTheHighestLevelAndIsShownAUnitAFrame) {
    me.AddWater(100);
    EXPECT_EQ(me._waterLevel, 10.0f);
    EXPECT_EQ(me._waterToSend, 100);
    for (int frame = 1; frame <= 91; ++frame) {
        me.AnimateWater();
        ASSERT_EQ(me._destWaterLevel, frame <= 90 ? 100.0f - frame : 10.0f) << frame;
    }
    // Each unit lifted the surface 3 pixels: from about y 400 to about y 130.
    for (float surface : me._waterSine) {
        EXPECT_GE(surface, 130.0f - 16.0f);
        EXPECT_LE(surface, 130.0f + 16.0f);
    }
}

TEST_F(WaterTest, TheLevelStaysWithinItsBounds) {
    Access::RemoveWater(me, 5);
    EXPECT_EQ(me._waterLevel, 100.0f);
    me.AddWater(0);
    EXPECT_EQ(me._waterLevel, 100.0f);
    EXPECT_EQ(me._waterToSend, 0);
    me.AddWater(30);
    Access::RemoveWater(me, 12);
    EXPECT_EQ(me._waterLevel, 82.0f);
    EXPECT_EQ(me._waterToSend, 30);
}

// A splash swells to 2 and back to 0 in about 40 frames each way; another one while it
// falls makes it rise again from where it is, while it rises it changes nothing.
TEST_F(WaterTest, AWaveRisesAndFallsAndASecondOneLiftsItAgain) {
    Access::MakeWave(me);
    std::vector<float> intensity;
    for (int frame = 0; frame < 90; ++frame) {
        me.AnimateWater();
        intensity.push_back(me._waveIntensity);
    }
    EXPECT_NEAR(intensity[19], 1.0f, 1e-5f);
    EXPECT_NEAR(intensity[39], 2.0f, 1e-5f);
    EXPECT_EQ(intensity[40], 2.0f);
    EXPECT_NEAR(intensity[60], 1.0f, 1e-5f);
    EXPECT_GT(intensity[79], 0.0f);
    EXPECT_EQ(intensity[81], 0.0f);
    EXPECT_EQ(me._waveSpeed, 0.0f);

    Access::MakeWave(me);
    for (int frame = 0; frame < 50; ++frame) me.AnimateWater();
    const float falling = me._waveIntensity;
    EXPECT_LT(me._waveSpeed, 0.0f);
    Access::MakeWave(me);
    me.AnimateWater();
    EXPECT_GT(me._waveIntensity, falling);
    for (int frame = 0; frame < 5; ++frame) me.AnimateWater();
    Access::MakeWave(me);
    EXPECT_FLOAT_EQ(me._waveSpeed, 0.05f);
}

// A drop on a sponge of its colour, three times over as the drops above fall: the
// other board gets 2, 4 and 6 units and a wave, the sender loses 1, 2 and 3.
TEST_F(WaterTest, AThreeStepChainSendsTwiceItsStepsAndDrainsTheSender) {
    me._groupWater = 2;
    for (int32_t color : {0, 1, 2}) {
        Put(me, 0, 8 + color, CRITTER_SPONGE, color);
        Put(me, 0, 7 - color, CRITTER_DROP, color);
    }
    me.SetWaterLevel(50.0f);

    std::vector<std::pair<float, float>> levels;
    for (int frame = 0; frame < 200; ++frame) {
        const float before = other._waterLevel;
        me.Animate(&other);
        if (other._waterLevel != before) levels.emplace_back(me._waterLevel, other._waterLevel);
        if (frame == 0) {
            EXPECT_FLOAT_EQ(other._waveSpeed, 0.05f);
        }
    }
    EXPECT_EQ(levels, (std::vector<std::pair<float, float>>{{51.0f, 98.0f}, {53.0f, 94.0f}, {56.0f, 88.0f}}));
    EXPECT_EQ(other._waterToSend, 12);
    EXPECT_EQ(me._comboValue, 0); // the chain ended with the next pair
}

// Only in water mode does the water move, draw random numbers, or float a critter out.
TEST_F(WaterTest, OutsideWaterModeTheWaterDoesNothing) {
    for (int8_t mode : {GAMEMODE_ANIMALS, GAMEMODE_BLOB, GAMEMODE_WATER}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Start(mode);
        const bool water = mode == GAMEMODE_WATER;
        Put(me, 2, 0, water ? CRITTER_SPONGE : CRITTER_BLOB, 1);
        for (float &surface : me._waterSine) surface = 400.0f;
        me.CheckFloatingLoss();
        EXPECT_EQ(me._lose, water);

        const float scroll = me._sineScroll;
        RandomSeed(7);
        const int32_t first = RandomNext();
        RandomSeed(7);
        me.AnimateWater();
        EXPECT_EQ(RandomNext() == first, !water);
        EXPECT_EQ(me._sineScroll == scroll, !water);
        EXPECT_EQ(me._waterSine[0] == 400.0f, !water);
    }
}

// A critter loses the round as soon as its floating top reaches the top of the screen.
TEST_F(WaterTest, ACritterWhoseFloatingTopReachesZeroLoses) {
    struct Case {
        int32_t row, yFall;
        float surface;
        bool loses;
    };
    for (const Case &c : {Case{0, 0, 414.0f, true}, Case{0, 0, 414.5f, false}, Case{2, 10, 328.0f, true},
                          Case{2, 10, 329.0f, false}, Case{10, 0, 34.0f, true}, Case{10, 0, 35.0f, false}}) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.yFall << " " << c.surface);
        Start(GAMEMODE_WATER);
        Put(me, 3, c.row, CRITTER_DROP, 0);
        me._critters[c.row * 6 + 3].yFall = c.yFall;
        for (float &surface : me._waterSine) surface = 1000.0f;
        me._waterSine[120] = c.surface;
        me.CheckFloatingLoss();
        EXPECT_EQ(me._lose, c.loses);
    }
}
