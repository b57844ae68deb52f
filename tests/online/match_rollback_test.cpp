// The match's own rules through the rollback, two machines over a bad network: both
// wells (and everything else the rules keep) agree on every confirmed frame, with
// each other and with the same keys played straight.
#include <gtest/gtest.h>

#include "match/rules/CPlayer.h"
#include "match/rules/replay_run.h"
#include "tests/online/machine_core.h"
#include "tests/online/machines.h"

namespace {

const sNetStart kStart = {0xC0FFEEu, 0, 2, 3, 3, 0, 0}; // blob mode, garbage and specials, groups of 3

TEST(MatchRollback, TwoMachinesPlayingTheMatchThroughABadNetworkKeepEqualWells) {
    constexpr uint32_t kFrames = 20000;
    sMachineCore::start = kStart;
    sMachine<sMachineCore> host(0, 480, 21), guest(1, 480, 22);
    std::string why;
    ASSERT_TRUE(PlayThroughRelay(host, guest, kFrames, 120, 0.05, 200000, &why)) << why;

    const std::vector<uint32_t> &a = host.rollback.everyConfirmedChecksum();
    const std::vector<uint32_t> &b = guest.rollback.everyConfirmedChecksum();
    ASSERT_GE(a.size(), kFrames);
    ASSERT_GE(b.size(), kFrames);
    // The same keys played straight, one frame after the other.
    sMachineCore straight;
    const std::vector<uint8_t> &left = host.rollback.keysOf(0);
    const std::vector<uint8_t> &right = host.rollback.keysOf(1);
    ASSERT_EQ(left, guest.rollback.keysOf(0));
    ASSERT_EQ(right, guest.rollback.keysOf(1));
    uint32_t rounds = 0;
    for (uint32_t f = 0; f < kFrames; ++f) {
        ASSERT_EQ(a[f], b[f]) << "frame " << f;
        const bool over = straight.step(left[f], right[f], true);
        ASSERT_EQ(a[f], straight.checksum()) << "frame " << f;
        if (over) {
            straight.closeRound();
            ++rounds;
        }
    }
    EXPECT_GT(rounds, 0u);
    // The host's choices are the match's on both.
    EXPECT_EQ(player[0]._gameMode, GAMEMODE_BLOB);
    EXPECT_EQ(host.rollback.mismatch(), -1);
    EXPECT_EQ(guest.rollback.mismatch(), -1);
    EXPECT_EQ(host.rollback.drops().total() + guest.rollback.drops().total(), 0u);
    EXPECT_GT(host.rollback.replayedFrames() + guest.rollback.replayedFrames(), 1000u);

    // Each machine's replay of the match plays again headless, every checksum agreeing.
    for (sMachine<sMachineCore> *m : {&host, &guest}) {
        m->rollback.backToConfirmed();
        RestoreMatchSnapshot(m->core.mine);
        sReplay replay;
        ASSERT_TRUE(m->core.recorder.Finish(&replay));
        EXPECT_GE(replay.frames, kFrames);
        const sReplayVerdict verdict = VerifyReplay(replay);
        EXPECT_TRUE(verdict.ok) << verdict.message;
        EXPECT_GT(verdict.checks, kFrames / 71);
    }
}

} // namespace
