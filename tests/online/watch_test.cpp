// Watchers of a match, on this machine's loopback through relays that delay and drop:
// two players and their watchers, one of whom joins mid-match, one who never reads and
// is dropped, one refused by a full host; the watchers' wells equal the players' on every
// final frame, and a watcher's replay is the match's and verifies. Watchers that send
// keys, flood or lie are dropped and the match goes on untouched.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "match/online/watch.h"
#include "match/rules/replay_run.h"
#include "tests/online/machine_core.h"
#include "tests/online/machines.h"

namespace {

const sNetStart kStart = {0xD1CEu, 2, 1, 4, 4, 0, {{0, 0, 0, 2}, {0, 0, 0, 2}}, 0}; // water mode

// A third machine watching: the feed, and the match played from it as it comes.
struct sWatcher {
    CNetLink link;
    CWatchFeed feed;
    std::optional<sMachineCore> core;
    std::vector<uint32_t> sums; // after each frame played
    bool ended = false, broken = false;

    bool join(uint16_t port) {
        std::string error;
        return link.join("127.0.0.1:" + std::to_string(port), 1, &error);
    }
    // One turn of the watching machine: drain the link, acknowledge, then play some of the frames
    // received. A packet that does not decode sets broken, and the drain goes on to those behind
    // it.
    void pass() {
        std::vector<uint8_t> bytes;
        while (link.receive(&bytes)) {
            sNetPacket packet;
            if (DecodePacket(bytes.data(), bytes.size(), &packet) != DECODE_OK) {
                broken = true;
                continue;
            }
            const CWatchFeed::ENUM_TAKEN taken = feed.take(packet);
            ended = ended || taken == CWatchFeed::ENDED;
            broken = broken || taken == CWatchFeed::BROKEN;
        }
        sNetPacket ack;
        if (feed.ackPacket(&ack)) link.send(EncodePacket(ack), true);
        if (!feed.started()) return;
        if (!core) {
            // start is static and shared with the players' machines, so it must hold the feed's
            // choices before emplace builds a core from it. The core is optional so that this can
            // wait for the start packet.
            sMachineCore::start = feed.start();
            core.emplace();
        }
        const uint32_t played = static_cast<uint32_t>(sums.size());
        // sums has one entry a frame, so its size is also the next frame to play. The number to
        // play is fixed from the backlog on entry: 500 waiting gives 8 frames this pass, 40 gives
        // 2, 3 gives 1 and none gives 0, so a late watcher catches up over many passes.
        for (uint32_t n = WatchFramesThisPass(feed.received() - played), f = played; n > 0; --n, ++f) {
            const bool over = core->step(feed.keys(0, f), feed.keys(1, f), true);
            sums.push_back(core->checksum());
            // A round's last frame is final with its round closed, as the players record it.
            if (over) core->closeRound();
            core->confirmed(feed.keys(0, f), feed.keys(1, f));
        }
    }
    // The end can be taken while frames still wait, as a pass plays only some of them. With 500
    // received and 480 played, ended alone would stop the test 20 frames early.
    bool caughtUp() const { return ended && sums.size() == feed.received(); }
};

// Members are built in the order they are declared: chosen sets the static start first, so host
// and guest build their cores from kStart. Moved below them, it would come too late.
struct sMatch {
    // Both players' machines start from the host's choices.
    bool chosen = (sMachineCore::start = kStart, true);
    sMachine<sMachineCore> host{0, 480, 41}, guest{1, 480, 42};
    std::unique_ptr<CRelay> relay;
    std::optional<CWatchers> watchers;

    // Must have returned true before pass is called, since pass dereferences watchers, which is
    // filled only once both players are connected. The relay stands between guest and host alone;
    // watchers join by themselves.
    bool start(size_t mostWatchers, uint32_t maxDelayMs, double drop) {
        std::string error;
        if (!host.link.host(0, &error, mostWatchers)) return false;
        relay = std::make_unique<CRelay>(host.link.port(), maxDelayMs, drop, 9);
        if (!guest.link.join("127.0.0.1:" + std::to_string(relay->port()), 1, &error)) return false;
        if (!WaitFor([&] { return host.link.state() == LINK_CONNECTED && guest.link.state() == LINK_CONNECTED; }, 5000))
            return false;
        watchers.emplace(host.link, kStart);
        watchers->setName(0, "kitchen");
        watchers->setName(1, "Ana");
        return true;
    }
    void pass(uint32_t frames) {
        host.pass(frames);
        guest.pass(frames);
        watchers->pump(host.core.finals[0], host.core.finals[1]);
    }
};

TEST(Watch, WatchersSeeTheMatchAsPlayedTheSlowOneIsDroppedAndAFullHostSaysSo) {
    sMatch match;
    // Two places for watchers: early and slow take them, late can come in only once slow is
    // dropped, and refused knocks when early and late fill both again.
    ASSERT_TRUE(match.start(2, 60, 0.02));
    sWatcher early, late, slow, refused;
    CRelay earlyRelay(match.host.link.port(), 60, 0.02, 10), lateRelay(match.host.link.port(), 60, 0.02, 11);
    ASSERT_TRUE(early.join(earlyRelay.port()));
    ASSERT_TRUE(slow.join(match.host.link.port())); // reads nothing, acknowledges nothing
    constexpr uint32_t kFrames = 6000;
    bool lateJoined = false, refusedTried = false;
    while (match.host.rollback.confirmed() < kFrames || match.guest.rollback.confirmed() < kFrames) {
        ASSERT_EQ(match.host.link.state(), LINK_CONNECTED) << match.host.link.message();
        ASSERT_EQ(match.guest.link.state(), LINK_CONNECTED)
            << match.guest.link.message() << " at " << match.host.rollback.confirmed() << " slow "
            << match.watchers->droppedSlow() << " host silence " << match.host.link.health().silenceMs << " guest rtt "
            << match.guest.link.health().roundTripMs;
        match.pass(kFrames);
        early.pass();
        if (lateJoined) late.pass();
        // Mid-match, once the slow one has made room.
        if (!lateJoined && match.host.rollback.confirmed() > 3000 && match.watchers->droppedSlow() == 1) {
            // More than 3000 frames in, late still has to play from frame 0, as its sums are
            // compared from there. At 8 frames a pass the first 3000 take 375 passes, with new
            // frames arriving meanwhile.
            ASSERT_TRUE(late.join(lateRelay.port()));
            lateJoined = true;
        }
        if (lateJoined && !refusedTried && match.watchers->count() == 2) {
            // Tried only when the count is back at 2; any earlier, this machine could take the
            // free place and late would be the one turned away.
            ASSERT_TRUE(refused.join(match.host.link.port()));
            refusedTried = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(lateJoined && refusedTried);
    match.watchers->end(LEAVE_ESCAPE);
    // The predicate does the work: each call by WaitFor moves the match and both watchers one
    // turn. The match is still passed after end so that frames not yet sent can go out.
    ASSERT_TRUE(WaitFor(
        [&] {
            match.pass(kFrames);
            early.pass();
            late.pass();
            return early.caughtUp() && late.caughtUp();
        },
        30000))
        << early.sums.size() << "/" << early.feed.received() << " " << early.ended << ", " << late.sums.size() << "/"
        << late.feed.received() << " " << late.ended << " " << late.link.message();

    EXPECT_EQ(match.watchers->droppedSlow(), 1u);
    EXPECT_EQ(match.watchers->droppedMisbehaving(), 0u);
    EXPECT_TRUE(WaitFor([&] { return slow.link.state() == LINK_CLOSED; }, 5000));
    EXPECT_EQ(slow.link.message(), "The host stopped sending the match: this machine fell too far behind.");
    EXPECT_TRUE(WaitFor([&] { return refused.link.state() == LINK_CLOSED; }, 5000));
    EXPECT_EQ(refused.link.message(), "The host's match has all the watchers it takes.");

    const std::vector<uint32_t> &played = match.host.rollback.everyConfirmedChecksum();
    for (sWatcher *w : {&early, &late}) {
        EXPECT_FALSE(w->broken);
        EXPECT_EQ(w->feed.endedBy(), LEAVE_ESCAPE);
        EXPECT_EQ(w->feed.name(0), "kitchen");
        EXPECT_EQ(w->feed.name(1), "Ana");
        // Keeps the loop below from passing on a short or empty list: with kFrames at 6000, at
        // least 5900 frames must have been played.
        ASSERT_GE(w->sums.size(), kFrames - 100);
        for (size_t f = 0; f < w->sums.size(); ++f) ASSERT_EQ(w->sums[f], played[f]) << "frame " << f;
    }
    EXPECT_EQ(match.host.rollback.mismatch(), -1);

    // A watcher's replay is the host's, and verifies.
    sReplay watched, hosted;
    ASSERT_TRUE(late.core->recorder.Finish(&watched));
    // The host may have played past its last final frame on guessed keys. It is taken back to what
    // is confirmed, and its match state restored, before Finish, so that both recordings cover
    // final frames.
    match.host.rollback.backToConfirmed();
    RestoreMatchSnapshot(match.host.core.mine);
    ASSERT_TRUE(match.host.core.recorder.Finish(&hosted));
    EXPECT_EQ(watched.seeds, hosted.seeds);
    EXPECT_EQ(watched.input[0], hosted.input[0]);
    EXPECT_EQ(watched.input[1], hosted.input[1]);
    const sReplayVerdict verdict = VerifyReplay(watched);
    EXPECT_TRUE(verdict.ok) << verdict.message;
}

TEST(Watch, WatchersThatSendKeysFloodOrLieAreDroppedAndTheMatchGoesOn) {
    sMatch match;
    ASSERT_TRUE(match.start(NET_DEFAULT_WATCHERS, 0, 0.0));
    sWatcher keys, flood, liar;
    for (sWatcher *w : {&keys, &flood, &liar}) ASSERT_TRUE(w->join(match.host.link.port()));
    // All three must be counted as watchers before anything is sent, so that what follows comes
    // from accepted watchers and not from links still being set up.
    ASSERT_TRUE(WaitFor(
        [&] {
            match.pass(100000);
            return match.watchers->count() == 3;
        },
        5000));
    // A well-formed packet made by the real guest: what makes it wrong is the link it comes over,
    // not its contents.
    keys.link.send(EncodePacket(match.guest.rollback.keysPacket()), true);
    sNetPacket ack{};
    ack.kind = PACKET_WATCHED;
    // Claims 1073741824 frames seen, far beyond what this match can have sent so soon.
    ack.watched = 1u << 30;
    liar.link.send(EncodePacket(ack), true);
    // A count of 0 cannot be ahead of the match, so the flood is wrong only in its number: three
    // times a second's allowance, sent without a pause.
    ack.watched = 0;
    for (uint32_t i = 0; i < 3 * NET_WATCHER_PACKETS_PER_SECOND; ++i) flood.link.send(EncodePacket(ack), false);
    const uint32_t before = match.host.rollback.confirmed();
    for (sWatcher *w : {&keys, &flood, &liar}) {
        ASSERT_TRUE(WaitFor(
            [&] {
                match.pass(100000);
                return w->link.state() == LINK_CLOSED;
            },
            5000));
        EXPECT_EQ(w->link.message(), "The host dropped this machine: it sent what a watcher does not send.");
    }
    EXPECT_EQ(match.watchers->droppedMisbehaving(), 2u); // the flood is cut off by the link itself
    // The match goes on as if nobody had watched.
    ASSERT_TRUE(WaitFor(
        [&] {
            match.pass(100000);
            return match.host.rollback.confirmed() > before + 500;
        },
        10000));
    EXPECT_EQ(match.host.link.state(), LINK_CONNECTED);
    EXPECT_EQ(match.host.rollback.drops().total() + match.guest.rollback.drops().total(), 0u);
    EXPECT_EQ(match.host.rollback.mismatch(), -1);
}

TEST(Watch, WatchersHearAtOnceThatTheMatchEndedWhenAPlayerLeft) {
    sMatch match;
    ASSERT_TRUE(match.start(NET_DEFAULT_WATCHERS, 0, 0.0));
    sWatcher watcher;
    ASSERT_TRUE(watcher.join(match.host.link.port()));
    ASSERT_TRUE(WaitFor(
        [&] {
            match.pass(100000);
            watcher.pass();
            return watcher.feed.received() > 100;
        },
        10000));
    match.guest.link.close();
    ASSERT_TRUE(WaitFor(
        [&] {
            match.pass(100000);
            watcher.pass();
            return match.host.link.state() == LINK_CLOSED;
        },
        5000));
    // As the game does once its player is gone: the watchers are told, then the link closes.
    match.watchers->end(LEAVE_ESCAPE);
    match.host.link.close();
    const auto told = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(
        [&] {
            // The host is no longer passed here, so the notice has to have left with end and
            // close. ended is set only by a packet the feed takes as the end; a closed link alone
            // would not do.
            watcher.pass();
            return watcher.ended;
        },
        5000));
    EXPECT_LT(std::chrono::steady_clock::now() - told, std::chrono::seconds(1));
    EXPECT_EQ(watcher.feed.endedBy(), LEAVE_ESCAPE);
}

TEST(Watch, AFeedTakesOnlyWhatAHostSendsInItsOrder) {
    sNetPacket start{};
    start.kind = PACKET_WATCH_START;
    start.start = kStart;
    sNetPacket frames{};
    frames.kind = PACKET_FRAMES;
    frames.frames.count = 3;
    sNetPacket later = frames;
    later.frames.firstFrame = 3;
    sNetPacket gap = frames;
    gap.frames.firstFrame = 7;
    sNetPacket keys{};
    keys.kind = PACKET_KEYS;
    sNetPacket yes{};
    yes.kind = PACKET_CONTINUE;
    yes.goOn = 1;
    sNetPacket leave{};
    leave.kind = PACKET_LEAVE;
    leave.leave = LEAVE_DECLINED;

    // A refused packet must leave the feed as it was. After start and frames 0 to 2 the next one
    // due is 3: gap at 7 and frames again at 0 are BROKEN, yet later, which begins at 3, is still
    // taken and received becomes 6.
    CWatchFeed feed;
    EXPECT_EQ(feed.take(frames), CWatchFeed::BROKEN) << "frames before the start";
    EXPECT_EQ(feed.take(yes), CWatchFeed::BROKEN) << "an answer before the start";
    EXPECT_EQ(feed.take(start), CWatchFeed::TAKEN);
    EXPECT_EQ(feed.take(start), CWatchFeed::BROKEN) << "a second start";
    EXPECT_EQ(feed.take(frames), CWatchFeed::TAKEN);
    EXPECT_EQ(feed.take(gap), CWatchFeed::BROKEN) << "frames past a gap";
    EXPECT_EQ(feed.take(frames), CWatchFeed::BROKEN) << "frames again";
    EXPECT_EQ(feed.take(later), CWatchFeed::TAKEN);
    EXPECT_EQ(feed.received(), 6u);
    EXPECT_EQ(feed.take(keys), CWatchFeed::BROKEN) << "a player's keys";
    bool goOn = false;
    // The answer refused before the start must not have been kept; only the one taken next may
    // come out.
    EXPECT_FALSE(feed.nextAnswer(&goOn));
    EXPECT_EQ(feed.take(yes), CWatchFeed::TAKEN);
    EXPECT_TRUE(feed.nextAnswer(&goOn));
    EXPECT_TRUE(goOn);
    EXPECT_EQ(feed.take(leave), CWatchFeed::ENDED);
    EXPECT_EQ(feed.endedBy(), LEAVE_DECLINED);
    EXPECT_STREQ(WatchEndMessage(LEAVE_DECLINED), "The players do not go on.");
    EXPECT_STREQ(WatchEndMessage(LEAVE_CLOSED), "A player left the match.");
    // Behind by more than a second it plays 8 frames a pass, by a few 2, else one.
    EXPECT_EQ(WatchFramesThisPass(0), 0u);
    EXPECT_EQ(WatchFramesThisPass(3), 1u);
    EXPECT_EQ(WatchFramesThisPass(40), 2u);
    EXPECT_EQ(WatchFramesThisPass(500), 8u);
}

} // namespace
