#include <gtest/gtest.h>

#include <vector>

#include "frontend/bindings.h"
#include "frontend/settings.h"
#include "match/boardsounds.h"
#include "match/input.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/random.h"
#include "match/rules/snapshot.h"
#include "tools/sim/HeadlessKit.h"

namespace {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        completeSettings = sGameSettings{7, 9, 3, 3, 0, 0, 2};
        LoadBoardSounds();
        headless::ReleaseKeys();
        // Round seeds are an input of the match, like the keys: here the same each round.
        SetRoundSeedSource([] { return 4242u; });
    }
    void TearDown() override {
        SetRoundSeedSource(nullptr);
        headless::ReleaseKeys();
    }

    static void Start(int32_t nbPlayers, int8_t mode) {
        sMatchSetup setup;
        setup.nbPlayers = nbPlayers;
        setup.boardMode = mode;
        setup.difficulty = 2;
        setup.groupBlob = setup.groupWater = 3;
        StartMatchBoards(setup);
        for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) GlassOpeningFrame();
    }

    // A frame with the keys of a fixed seed's mash, and the rounds played on, with the
    // level held; the checksum after it.
    static uint32_t Frame(uint32_t frame) {
        uint32_t h = frame * 2654435761u;
        const uint8_t input[2] = {static_cast<uint8_t>((h >> 7) & INPUT_ALL),
                                  static_cast<uint8_t>((h >> 17) & INPUT_ALL)};
        MatchFrame(input);
        if (RoundIsOver()) {
            sRoundEndRules rules;
            rules.holdLevel = true;
            PlayRoundEnd(rules);
        }
        return MatchChecksum();
    }
};

// Online play rewinds: the frames after a copy put back are the frames after it was
// taken, round ends, the computer's draws and the queue included; and a copy going
// away frees none of the samples the boards share.
TEST_F(CoreTest, SnapshotPutBackPlaysTheSameFramesAgain) {
    for (int32_t humans : {1, 2}) {
        for (int8_t mode : {GAMEMODE_ANIMALS, GAMEMODE_WATER, GAMEMODE_BLOB}) {
            SCOPED_TRACE(testing::Message() << humans << " humans, mode " << int(mode));
            Start(humans, mode);
            for (uint32_t frame = 0; frame < 700; ++frame) Frame(frame);
            std::vector<uint32_t> first;
            {
                const sMatchSnapshot copy = TakeMatchSnapshot();
                const uint32_t atCopy = MatchChecksum();
                for (uint32_t frame = 700; frame < 4000; ++frame) first.push_back(Frame(frame));
                RestoreMatchSnapshot(copy);
                EXPECT_EQ(MatchChecksum(), atCopy);
            }
            for (uint32_t frame = 700; frame < 4000; ++frame) ASSERT_EQ(Frame(frame), first[frame - 700]) << frame;
            ASSERT_NE(snd_rotate, nullptr);
            EXPECT_NE(headless::Sample(snd_rotate), nullptr);
        }
    }
}

// Each move of a player's keys is one bit of the board's input, for both players: the
// two turn keys of each set turn alike, and Up and S turn the other way.
TEST_F(CoreTest, LiveKeysBecomeTheBoardsInputMask) {
    gControls = DefaultControls();
    Start(2, GAMEMODE_BLOB);
    const struct {
        EKeyboardLayout key;
        uint8_t left, right;
    } cases[] = {
        {K_VK_L_CONTROL, INPUT_TURN, 0},
        {K_VK_Z, INPUT_LEFT, 0},
        {K_VK_C, INPUT_RIGHT, 0},
        {K_VK_X, INPUT_DOWN, 0},
        {K_VK_L_SHIFT, INPUT_TURN, 0},
        {K_VK_S, INPUT_TURN_BACK, 0},
        {K_VK_SPACE, 0, INPUT_TURN},
        {K_VK_LEFT, 0, INPUT_LEFT},
        {K_VK_RIGHT, 0, INPUT_RIGHT},
        {K_VK_DOWN, 0, INPUT_DOWN},
        {K_VK_R_CONTROL, 0, INPUT_TURN},
        {K_VK_UP, 0, INPUT_TURN_BACK},
        {K_VK_A, 0, 0},
    };
    for (const auto &c : cases) {
        headless::ReleaseKeys();
        headless::SetKey(c.key, true);
        EXPECT_EQ(ReadLiveInput(player[0]), c.left) << c.key;
        EXPECT_EQ(ReadLiveInput(player[1]), c.right) << c.key;
    }
}

// Alone, the player may take player 1's keys; the computer's well then reads player 2's.
// Each human board plays its own handling, and the computer always the defaults.
TEST_F(CoreTest, AloneTheChosenKeysAndEachHumanItsOwnHandling) {
    gControls = DefaultControls();
    gControls.alone = 0;
    Start(1, GAMEMODE_BLOB);
    const struct {
        EKeyboardLayout key;
        uint8_t left, right;
    } keys[] = {{K_VK_Z, INPUT_LEFT, 0}, {K_VK_LEFT, 0, INPUT_LEFT}};
    for (const auto &k : keys) {
        headless::ReleaseKeys();
        headless::SetKey(k.key, true);
        EXPECT_EQ(ReadLiveInput(player[0]), k.left) << k.key;
        EXPECT_EQ(ReadLiveInput(player[1]), k.right) << k.key;
    }
    gControls = DefaultControls();

    sHandling modern;
    modern.wallKick = modern.quickStep = true;
    modern.repeatDelay = 12;
    for (int32_t humans : {1, 2}) {
        sMatchSetup setup;
        setup.nbPlayers = humans;
        setup.handling[0] = sHandling{};
        setup.handling[1] = modern;
        StartMatchBoards(setup);
        EXPECT_EQ(player[0]._handling, sHandling{}) << humans;
        EXPECT_EQ(player[1]._handling, humans == 2 ? modern : sHandling{}) << humans;
    }
    // Out of bounds, as a zeroed packet struct would give: played, and recorded, within them.
    sMatchSetup setup;
    setup.nbPlayers = 2;
    setup.handling[0].stepFrames = 0;
    setup.handling[0].repeatDelay = -3;
    StartMatchBoards(setup);
    EXPECT_EQ(player[0]._handling.stepFrames, 1);
    EXPECT_EQ(player[0]._handling.repeatDelay, 0);
    EXPECT_EQ(BoardHandling(setup, 0), player[0]._handling);
}

// The steering reads the mask alone: keys held do nothing, a mask moves the pair.
TEST_F(CoreTest, BoardSteersByTheMaskNotTheKeys) {
    Start(2, GAMEMODE_BLOB);
    const uint8_t none[2] = {0, 0};
    MatchFrame(none);
    const float startX = player[0]._critterInHand.x;
    headless::SetKey(K_VK_Z, true);
    headless::SetKey(K_VK_X, true);
    for (int frame = 0; frame < 10; ++frame) MatchFrame(none);
    EXPECT_EQ(player[0]._critterInHand.x, startX);
    EXPECT_EQ(player[0]._critterInHand.speedfactor, 1);
    headless::ReleaseKeys();
    const uint8_t left[2] = {INPUT_LEFT | INPUT_DOWN, 0};
    for (int frame = 0; frame < 10; ++frame) MatchFrame(left);
    EXPECT_EQ(player[0]._critterInHand.x, startX - 40.0f);
    EXPECT_EQ(player[0]._critterInHand.speedfactor, 12);
}

TEST_F(CoreTest, MenuAndBoardsNumberTheModesEachTheirWay) {
    const struct {
        int32_t menu;
        int8_t board;
    } cases[] = {{0, GAMEMODE_BLOB}, {1, GAMEMODE_ANIMALS}, {2, GAMEMODE_WATER}};
    for (const auto &c : cases) {
        EXPECT_EQ(BoardGameMode(c.menu), c.board);
        EXPECT_EQ(MenuGameMode(c.board), c.menu);
    }
    EXPECT_EQ(BoardGameMode(7), GAMEMODE_BLOB);
    EXPECT_EQ(BoardGameMode(-1), GAMEMODE_BLOB);
}

} // namespace
