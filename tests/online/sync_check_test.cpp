// The sync check on the match's own rules: every frame played again 1 to 8 frames
// back gives the checksum it gave the first time, in every game mode over thousands of
// frames of random keys and their round ends; and a saved state that leaves one field
// out is caught.
#include <gtest/gtest.h>

#include <random>

#include "match/online/synccheck.h"
#include "tests/online/machine_core.h"

namespace {

// The match's rules, put back from a copy that leaves one field out (it keeps what
// it holds now).
struct sForgetfulCore : sMachineCore {
    void (*forget)(sMatchSnapshot &restored, const sMatchSnapshot &now) = nullptr;
    void restore(const sMatchSnapshot &s) {
        const sMatchSnapshot now = mine;
        mine = s;
        if (forget) forget(mine, now);
    }
};

// Keys held for a random while, as a player holds them.
struct sRandomKeys {
    std::mt19937 random;
    uint8_t held = 0;
    int32_t left = 0;
    explicit sRandomKeys(uint32_t seed) : random(seed) {}
    uint8_t next() {
        if (--left <= 0) {
            held = static_cast<uint8_t>(random() & NET_KEY_BITS);
            left = 1 + static_cast<int32_t>(random() % 30);
        }
        return held;
    }
};

struct sRun {
    int64_t mismatch;
    std::string why;
    uint64_t checked;
    uint32_t rounds;
};

constexpr sNetHandling kDesign = {0, 0, 0, 2};

sRun CheckMatch(uint8_t gameMode, uint32_t frames, void (*forget)(sMatchSnapshot &, const sMatchSnapshot &),
                sNetHandling left = kDesign, sNetHandling right = kDesign) {
    sMachineCore::start = {0x5EED0000u + gameMode, gameMode, 2, 3, 3, 0, {left, right}, 0};
    sForgetfulCore core;
    core.forget = forget;
    CSyncCheck<sForgetfulCore> check(core, SYNC_CHECK_DEEPEST);
    sRandomKeys leftKeys(1 + gameMode), rightKeys(11 + gameMode);
    sRun run{-1, "", 0, 0};
    for (uint32_t f = 0; f < frames && check.mismatch() < 0; ++f) {
        if (check.step(leftKeys.next(), rightKeys.next(), true)) {
            core.closeRound();
            ++run.rounds;
        }
    }
    run.mismatch = check.mismatch();
    run.why = check.why();
    run.checked = check.framesChecked();
    return run;
}

TEST(SyncCheck, EveryFramePlayedAgainGivesTheSameChecksumInEveryMode) {
    constexpr uint32_t kFrames = 20000;
    uint32_t rounds = 0;
    for (uint8_t mode : {0, 1, 2}) {
        const sRun run = CheckMatch(mode, kFrames, nullptr);
        EXPECT_EQ(run.mismatch, -1) << "mode " << int(mode) << ": " << run.why;
        // Each frame goes back one more, 1 to 8 round and round (fewer just after a round's end).
        EXPECT_GT(run.checked, kFrames * 4u) << "mode " << int(mode);
        rounds += run.rounds;
    }
    // The line of frames also crosses round ends.
    EXPECT_GT(rounds, 0u);
}

// Each well playing its own player's handling (wall kicks, half turns and steps on the
// left, steps every 5 frames on the right) plays again the same.
TEST(SyncCheck, EachWellsOwnHandlingPlaysAgainTheSame) {
    for (uint8_t mode : {0, 1, 2}) {
        const sRun run = CheckMatch(mode, 6000, nullptr, {12, 1, 1, 2}, {0, 0, 1, 5});
        EXPECT_EQ(run.mismatch, -1) << "mode " << int(mode) << ": " << run.why;
    }
}

// The start packet gives each well its player's handling, and the packet's bytes hold
// every handling a player can choose.
TEST(SyncCheck, TheStartGivesEachWellItsPlayersHandling) {
    sHandling modern;
    modern.wallKick = modern.quickStep = true;
    modern.repeatDelay = 12;
    sHandling own;
    own.quickStep = true;
    own.stepFrames = 6;
    own.repeatDelay = 16;
    sNetStart start = {7, 0, 2, 3, 3, 0, {NetHandling(modern), NetHandling(own)}, 0};
    StartOnlineMatchBoards(start);
    EXPECT_EQ(player[0]._handling, modern);
    EXPECT_EQ(player[1]._handling, own);
    sHandling slow;
    slow.repeatDelay = 71; // 1000 ms
    EXPECT_EQ(HandlingFromNet(NetHandling(slow)).repeatDelay, 71) << "the longest delay, as at home";
}

// A frame the rollback plays again went out the first time: its sounds and events are
// dropped, not given out twice.
TEST(SyncCheck, AFramePlayedAgainGivesOutNoSoundOrEvent) {
    sMachineCore::start = {0x5EED0002u, 0, 2, 3, 3, 0, {kDesign, kDesign}, 0};
    sMachineCore machine;
    RestoreMatchSnapshot(machine.mine);
    sRandomKeys keys(3);
    size_t told = 0;
    for (int32_t frame = 0; frame < 3000; ++frame) {
        const sMatchSnapshot before = TakeMatchSnapshot();
        const uint8_t left = keys.next();
        COnlineCore().step(left, 0, false);
        told += gMatch.events.size();
        RestoreMatchSnapshot(before);
        COnlineCore().step(left, 0, true);
        EXPECT_TRUE(gMatch.sounds.empty() && gMatch.events.empty()) << "frame " << frame;
        if (RoundIsOver()) break;
    }
    EXPECT_GT(told, 0u) << "the first time, told";
}

TEST(SyncCheck, AStateThatLeavesOneFieldOutIsCaught) {
    struct sCase {
        const char *field;
        void (*forget)(sMatchSnapshot &, const sMatchSnapshot &);
    };
    const sCase cases[] = {
        {"the right pair's height",
         [](sMatchSnapshot &s, const sMatchSnapshot &now) {
             s.boards[1]._critterInHand.y = now.boards[1]._critterInHand.y;
         }},
        {"the rules' random stream",
         [](sMatchSnapshot &s, const sMatchSnapshot &now) { s.random.rules = now.random.rules; }},
        {"the queue of pairs", [](sMatchSnapshot &s, const sMatchSnapshot &now) { s.queue = now.queue; }},
    };
    for (const sCase &c : cases) {
        for (uint8_t mode : {0, 2}) {
            const sRun run = CheckMatch(mode, 6000, c.forget);
            EXPECT_GT(run.mismatch, 0) << c.field << " left out, mode " << int(mode);
            EXPECT_NE(run.why.find("played again"), std::string::npos) << run.why;
        }
    }
}

} // namespace
