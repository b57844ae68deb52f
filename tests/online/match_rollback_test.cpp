// The match's own rules through the rollback, two machines over a bad network: both
// wells (and everything else the rules keep) agree on every confirmed frame, with
// each other and with the same keys played straight.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "match/rules/CPlayer.h"
#include "match/rules/replay_run.h"
#include "tests/online/machine_core.h"
#include "tests/online/machines.h"
#include "tests/online/packets.h"

namespace {

// Blob mode, garbage and specials, groups of 3.
const sNetStart kStart = {0xC0FFEEu, 0, 2, 3, 3, 0, {{0, 0, 0, 2}, {0, 0, 0, 2}}, 0};

// Two machines play `frames` frames of the match from the start packet's bytes, through
// a relay holding datagrams up to maxDelayMs and dropping some; both, and the same keys
// played straight, agree on every confirmed frame, and each machine's replay verifies.
void PlayTheMatchOnTwoMachines(const sNetStart &chosen, uint32_t frames, uint32_t maxDelayMs, double dropShare,
                               uint64_t *replayed) {
    sNetPacket start{};
    start.kind = PACKET_START;
    start.start = chosen;
    const std::vector<uint8_t> bytes = EncodePacket(start);
    sNetPacket received{};
    ASSERT_EQ(DecodePacket(bytes.data(), bytes.size(), &received), DECODE_OK);
    sMachineCore::start = received.start;
    const uint8_t delay = received.start.inputDelay;
    sMachine<sMachineCore> host(0, 480, 21, delay), guest(1, 480, 22, delay);
    std::string why;
    ASSERT_TRUE(PlayThroughRelay(host, guest, frames, maxDelayMs, dropShare, 200000, &why)) << why;

    const std::vector<uint32_t> &a = host.rollback.everyConfirmedChecksum();
    const std::vector<uint32_t> &b = guest.rollback.everyConfirmedChecksum();
    ASSERT_GE(a.size(), frames);
    ASSERT_GE(b.size(), frames);
    // The same keys played straight, one frame after the other.
    sMachineCore straight;
    const std::vector<uint8_t> &left = host.rollback.keysOf(0);
    const std::vector<uint8_t> &right = host.rollback.keysOf(1);
    ASSERT_EQ(left, guest.rollback.keysOf(0));
    ASSERT_EQ(right, guest.rollback.keysOf(1));
    // The input delay's first frames are played with no keys on both boards.
    for (uint8_t f = 0; f < delay; ++f) ASSERT_EQ(left[f] | right[f], 0) << "frame " << int(f);
    uint32_t rounds = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        ASSERT_EQ(a[f], b[f]) << "frame " << f;
        const bool over = straight.step(left[f], right[f], true);
        ASSERT_EQ(a[f], straight.checksum()) << "frame " << f;
        if (over) {
            straight.closeRound();
            ++rounds;
        }
    }
    if (frames >= 20000) {
        EXPECT_GT(rounds, 0u);
    }
    // The host's choices are the match's on both.
    EXPECT_EQ(player[0]._gameMode, GAMEMODE_BLOB);
    EXPECT_EQ(host.rollback.mismatch(), -1);
    EXPECT_EQ(guest.rollback.mismatch(), -1);
    EXPECT_EQ(host.rollback.drops().total() + guest.rollback.drops().total(), 0u);
    *replayed = host.rollback.replayedFrames() + guest.rollback.replayedFrames();

    // Each machine's replay of the match, through its file, plays again headless,
    // every checksum agreeing, and names the input delay.
    for (sMachine<sMachineCore> *m : {&host, &guest}) {
        m->rollback.backToConfirmed();
        RestoreMatchSnapshot(m->core.mine);
        sReplay recorded;
        ASSERT_TRUE(m->core.recorder.Finish(&recorded));
        const std::string text = WriteReplay(recorded);
        sReplay replay;
        std::string error;
        ASSERT_TRUE(ReadReplay(text.data(), text.size(), &replay, &error)) << error;
        EXPECT_EQ(replay.inputDelay, delay);
        EXPECT_GE(replay.frames, frames);
        const sReplayVerdict verdict = VerifyReplay(replay);
        EXPECT_TRUE(verdict.ok) << verdict.message;
        EXPECT_GT(verdict.checks, frames / 71);
    }
}

TEST(MatchRollback, TwoMachinesPlayingTheMatchThroughABadNetworkKeepEqualWells) {
    uint64_t replayed = 0;
    PlayTheMatchOnTwoMachines(kStart, 20000, 120, 0.05, &replayed);
    EXPECT_GT(replayed, 1000u);
}

TEST(MatchRollback, EveryInputDelayGoesThroughTheStartPacketAndTheReplay) {
    for (uint8_t delay = 1; delay <= NET_MAX_INPUT_DELAY; ++delay) {
        SCOPED_TRACE("input delay " + std::to_string(delay));
        sNetStart start = kStart;
        start.inputDelay = delay;
        uint64_t replayed = 0;
        PlayTheMatchOnTwoMachines(start, 3000, 60, 0.02, &replayed);
    }
}

// The other machine's keys here come as each frame is played, until a set is won and
// the player declines to go on: the replay the match saves holds the set's deciding
// frame and its award, and verifies (it once lost that frame and the award with it).
TEST(MatchRollback, AMatchDeclinedAtTheContinuePromptSavesAReplayThatVerifies) {
    CReplayRecorder recorder;
    recorder.Begin(OnlineMatchSetup(kStart), kStart.gameMode, kStart.skin, "2026-12-21 03:00:00");
    StartOnlineMatchBoards(kStart, [&recorder](uint32_t seed) { return recorder.Seed(seed); });
    for (int32_t i = 0; i < GLASS_OPENING_FRAMES; ++i) GlassOpeningFrame();
    COnlineCore core(&recorder);
    CRollback<COnlineCore> rollback(core, 0);
    sRoundEndRules rules;
    rules.goOnAfterSet = [] { return false; };
    std::mt19937 random(5);
    uint8_t held[2] = {};
    bool over = false;
    while (!over && rollback.played() < 200000) {
        if (rollback.roundOverConfirmed()) {
            over = !CloseConfirmedRound(rollback, rules);
            continue;
        }
        if (random() % 20 == 0) held[random() % 2] = static_cast<uint8_t>(random() & NET_KEY_BITS);
        rollback.play(held[0]);
        rollback.take(KeysPacket(rollback.played() - 1, {held[1]}, rollback.played()));
    }
    ASSERT_TRUE(over);
    rollback.backToConfirmed();
    sReplay replay;
    ASSERT_TRUE(recorder.Finish(&replay));
    EXPECT_EQ(std::max(replay.roundsWon[0], replay.roundsWon[1]), 2);
    EXPECT_EQ(replay.frames, rollback.played());
    const sReplayVerdict verdict = VerifyReplay(replay);
    EXPECT_TRUE(verdict.ok) << verdict.message;
    EXPECT_EQ(verdict.frames, replay.frames);
}

} // namespace
