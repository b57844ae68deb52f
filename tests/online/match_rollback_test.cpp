// The match's own rules through the rollback, two machines over a bad network: both
// wells (and everything else the rules keep) agree on every confirmed frame, with
// each other and with the same keys played straight.
#include <gtest/gtest.h>

#include "board/CPlayer.h"
#include "match/checksum.h"
#include "match/core.h"
#include "match/online/core.h"
#include "match/replay_run.h"
#include "match/snapshot.h"
#include "tests/online/machines.h"

namespace {

const sNetStart kStart = {0xC0FFEEu, 0, 2, 3, 3, 0, 0}; // blob mode, garbage and specials, groups of 3

// One machine's match, kept aside while the other machine's plays in the program's
// boards, recorded as the game records it.
struct sMachineCore {
    sMatchSnapshot mine;
    uint32_t seedsDrawn = 0;
    CReplayRecorder recorder;

    sMachineCore() {
        recorder.Begin(OnlineMatchSetup(kStart), kStart.gameMode, kStart.skin, "2026-12-21 03:00:00");
        StartOnlineMatchBoards(kStart, [this](uint32_t seed) { return recorder.Seed(seed); });
        for (int32_t i = 0; i < GLASS_OPENING_FRAMES; ++i) GlassOpeningFrame();
        mine = TakeMatchSnapshot();
        seedsDrawn = 2;
    }
    sMatchSnapshot save() const { return mine; }
    void restore(const sMatchSnapshot &s) { mine = s; }
    bool step(uint8_t left, uint8_t right, bool silent) {
        RestoreMatchSnapshot(mine);
        const bool over = COnlineCore().step(left, right, silent);
        mine = TakeMatchSnapshot();
        return over;
    }
    uint32_t checksum() const {
        RestoreMatchSnapshot(mine);
        return MatchChecksum();
    }
    void confirmed(uint8_t left, uint8_t right) {
        RestoreMatchSnapshot(mine);
        COnlineCore(&recorder).confirmed(left, right);
    }
    // The rules of a round's end as the game plays them between its screens; both
    // players go on after a set.
    void closeRound() {
        RestoreMatchSnapshot(mine);
        SetRoundSeedSource([this] { return recorder.Seed(OnlineRoundSeed(kStart.seed, seedsDrawn++)); });
        sRoundEndRules rules;
        rules.goOnAfterSet = [] { return true; };
        PlayRoundEnd(rules);
        mine = TakeMatchSnapshot();
    }
};

TEST(MatchRollback, TwoMachinesPlayingTheMatchThroughABadNetworkKeepEqualWells) {
    constexpr uint32_t kFrames = 20000;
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
