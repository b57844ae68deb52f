// The rollback of two machines' rules: played through a bad network they agree on
// every confirmed frame with what the keys give when played straight; a round ends on
// both after the same frame; a difference is found by the checksums; packets no real
// machine sends are dropped and counted.
#include <gtest/gtest.h>

#include "match/online/rollback.h"
#include "tests/online/machines.h"
#include "tests/online/packets.h"

namespace {

// Rules small enough to follow by hand: a state mixed from each frame's keys; a round
// ends now and then, and closing it changes the state.
struct sToyCore {
    struct sState {
        uint64_t mix = 1;
        uint32_t rounds = 0;
        uint32_t frame = 0;
    } state;
    uint32_t faultFrom = UINT32_MAX; // after this frame this machine's sums differ
    uint32_t loudFrames = 0;

    sState save() const { return state; }
    void restore(const sState &s) { state = s; }
    bool step(uint8_t left, uint8_t right, bool silent) {
        state.mix = state.mix * 6364136223846793005ull + (left * 37u + right + 1u);
        ++state.frame;
        if (!silent) ++loudFrames;
        return (state.mix >> 40) % 700 == 0;
    }
    uint32_t checksum() const {
        return static_cast<uint32_t>(state.mix ^ (state.mix >> 32)) + (state.frame > faultFrom ? 1u : 0u);
    }
    void closeRound() { state.mix ^= ++state.rounds; }
    // The final frames in order, each with the sum the state had after it.
    std::vector<uint32_t> finals;
    void confirmed(uint8_t, uint8_t) { finals.push_back(checksum()); }
};

// What the keys give played straight, frame by frame, with the rounds closed at once:
// the sum after each frame, and after its round's end when it ended one.
struct sStraight {
    std::vector<uint32_t> sums, finals;
};
sStraight Straight(const std::vector<uint8_t> &left, const std::vector<uint8_t> &right, size_t frames) {
    sToyCore core;
    sStraight out;
    for (size_t f = 0; f < frames; ++f) {
        const bool over = core.step(left[f], right[f], false);
        out.sums.push_back(core.checksum());
        if (over) core.closeRound();
        out.finals.push_back(core.checksum());
    }
    return out;
}

TEST(Rollback, TwoMachinesThroughABadNetworkAgreeOnEveryConfirmedFrame) {
    constexpr uint32_t kFrames = 20000;
    sMachine<sToyCore> host(0, 480, 11), guest(1, 480, 12);
    std::string why;
    ASSERT_TRUE(PlayThroughRelay(host, guest, kFrames, 120, 0.05, 150000, &why)) << why;

    const std::vector<uint32_t> &a = host.rollback.everyConfirmedChecksum();
    const std::vector<uint32_t> &b = guest.rollback.everyConfirmedChecksum();
    ASSERT_GE(a.size(), kFrames);
    ASSERT_GE(b.size(), kFrames);
    const std::vector<uint8_t> &left = host.rollback.keysOf(0);
    const std::vector<uint8_t> &right = host.rollback.keysOf(1);
    EXPECT_EQ(left, guest.rollback.keysOf(0));
    EXPECT_EQ(right, guest.rollback.keysOf(1));
    const sStraight straight = Straight(left, right, kFrames);
    for (uint32_t f = 0; f < kFrames; ++f) {
        ASSERT_EQ(a[f], b[f]) << "frame " << f;
        ASSERT_EQ(a[f], straight.sums[f]) << "frame " << f;
    }
    // Each frame was told final once, in order, on the state it left.
    for (const sMachine<sToyCore> *m : {&host, &guest}) {
        ASSERT_GE(m->core.finals.size(), kFrames);
        for (uint32_t f = 0; f < kFrames; ++f) ASSERT_EQ(m->core.finals[f], straight.finals[f]) << "frame " << f;
    }
    EXPECT_GT(host.roundsClosed, 5u);
    EXPECT_EQ(host.roundsClosed, guest.roundsClosed);
    EXPECT_EQ(host.rollback.mismatch(), -1);
    EXPECT_EQ(guest.rollback.mismatch(), -1);
    EXPECT_EQ(host.rollback.drops().total() + guest.rollback.drops().total(), 0u);
    // Guesses went wrong and were played again, silently: each frame sounded once.
    EXPECT_GT(host.rollback.replayedFrames(), 1000u);
    EXPECT_EQ(host.core.loudFrames, host.rollback.played());
}

// Two machines whose packets go straight from one to the other, in order.
struct sPipe {
    sToyCore cores[2];
    CRollback<sToyCore> a{cores[0], 0}, b{cores[1], 1};

    void swap(CRollback<sToyCore> &from, CRollback<sToyCore> &to) {
        to.take(from.keysPacket());
        sNetPacket sum;
        while (from.checksumPacket(&sum)) to.take(sum);
    }
    void frames(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            for (auto *side : {&a, &b}) {
                if (side->roundOverConfirmed()) {
                    cores[side == &a ? 0 : 1].closeRound();
                    side->roundClosed();
                }
                if (side->mayPlay()) side->play(static_cast<uint8_t>((i / 7) & NET_KEY_BITS));
            }
            swap(a, b);
            swap(b, a);
        }
    }
};

TEST(Rollback, DifferentWellsAreFoundByTheNextChecksumOnBothMachines) {
    sPipe pipe;
    pipe.cores[1].faultFrom = 100;
    pipe.frames(300);
    EXPECT_EQ(pipe.a.mismatch(), 140);
    EXPECT_EQ(pipe.b.mismatch(), 140);
}

TEST(Rollback, PacketsNoRealMachineSendsAreDroppedAndCounted) {
    sPipe pipe;
    pipe.frames(50);
    const uint32_t played = pipe.a.played();
    const uint32_t confirmed = pipe.a.confirmed();
    const std::vector<uint8_t> known = pipe.a.keysOf(1);
    sNetPacket farSum{};
    farSum.kind = PACKET_CHECKSUM;
    farSum.checksum = {played + NET_FUTURE_LIMIT + 70 - (played + NET_FUTURE_LIMIT) % 70, 1};
    sNetPacket oddSum{};
    oddSum.kind = PACKET_CHECKSUM;
    oddSum.checksum = {71, 1};
    const struct {
        const char *what;
        sNetPacket packet;
        uint32_t sNetDrops::*counter;
    } cases[] = {
        {"keys far in the future", KeysPacket(played + NET_FUTURE_LIMIT, {1}, 0), &sNetDrops::impossible},
        {"keys after a gap", KeysPacket(static_cast<uint32_t>(known.size()) + 5, {1}, 0), &sNetDrops::impossible},
        {"an acknowledgement of frames never played", KeysPacket(0, {}, played + 1), &sNetDrops::impossible},
        {"other keys for a known frame", KeysPacket(0, {static_cast<uint8_t>(known[0] ^ 1)}, 0),
         &sNetDrops::conflicting},
        {"a checksum far in the future", farSum, &sNetDrops::impossible},
        {"a checksum between seconds", oddSum, &sNetDrops::impossible},
    };
    for (const auto &c : cases) {
        const uint32_t before = pipe.a.drops().*c.counter;
        pipe.a.take(c.packet);
        EXPECT_EQ(pipe.a.drops().*c.counter, before + 1) << c.what;
        EXPECT_EQ(pipe.a.keysOf(1), known) << c.what;
        EXPECT_EQ(pipe.a.confirmed(), confirmed) << c.what;
    }
    EXPECT_EQ(pipe.a.mismatch(), -1);
    // The honest machine goes on as before.
    pipe.frames(100);
    EXPECT_EQ(pipe.a.keysOf(1), pipe.b.keysOf(1));
    EXPECT_GT(pipe.a.confirmed(), confirmed + 90);
}

TEST(Rollback, TheLocalBoardWaitsAtARoundsEndAndAtThePredictionLimit) {
    sToyCore core;
    CRollback<sToyCore> alone(core, 0);
    uint32_t frames = 0;
    while (alone.mayPlay() && frames < 1000) {
        alone.play(1);
        ++frames;
    }
    // Nothing came from the other machine: it stops after the limit, or at a round's
    // end it guessed, whichever comes first.
    EXPECT_LE(frames, NET_PREDICTION_LIMIT);
    EXPECT_EQ(alone.confirmed(), 0u);
    EXPECT_FALSE(alone.roundOverConfirmed());
}

} // namespace
