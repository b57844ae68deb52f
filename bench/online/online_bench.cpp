// Prints the online figures as rows of the README's table:
//  - for each round trip, two machines playing the match's own rules in virtual time
//    (a frame is 14 ms, packets arrive after half the round trip): the frames the local
//    board waited (the input delay the rollback adds), the frames played again, and the
//    visible jumps of the other player's pair (a move larger than one frame's slide or
//    fall that no new pair explains), per minute of play; then the same at 60, 150 and
//    300 ms with each input delay from 0 to 4 frames;
//  - the bandwidth of a minute of real play, paced at 14 ms a frame, over ENet on
//    loopback through a relay holding each datagram 0 to 120 ms.
//   online_bench [seconds of real play, default 20]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <thread>

#include "match/online/watch.h"
#include "match/rules/CPlayer.h"
#include "tests/online/machine_core.h"
#include "tests/online/machines.h"

namespace {

constexpr int32_t kFrameMs = 14;
constexpr uint32_t kVirtualFrames = 71 * 120; // two minutes of play

// A player's keys as a person holds them: a move, held a while, then a pause.
struct sHuman {
    std::mt19937 random;
    uint8_t held = 0;
    int32_t left = 0;
    explicit sHuman(uint32_t seed) : random(seed) {}
    uint8_t next() {
        if (--left > 0) return held;
        const uint32_t r = random() % 10;
        held = r < 3 ? INPUT_LEFT : r < 6 ? INPUT_RIGHT : r < 8 ? INPUT_TURN : r < 9 ? INPUT_DOWN : 0;
        left = 4 + static_cast<int32_t>(random() % 30);
        return held;
    }
};

// Where a board's pair is after a frame: its place, and which pair it is.
struct sPairAt {
    float x = 0, y = 0;
    int32_t piece = 0;
    bool inHand = false;
};

sPairAt PairOf(const CPlayer &b) {
    return {b._critterInHand.x, b._critterInHand.y, b._currentPieceInPot, b._critterInHand.critter[0].type != 0};
}

struct sSide {
    sMachineCore core;
    CRollback<sMachineCore> rollback;
    sHuman human;
    uint32_t waited = 0;
    // The other player's pair as this machine showed it after each frame.
    std::vector<sPairAt> shown;
    sSide(int side, uint32_t seed, uint8_t inputDelay)
        : rollback(core, side, NET_PREDICTION_LIMIT, inputDelay), human(seed) {}

    void look(int other) {
        if (rollback.played() == 0) return;
        RestoreMatchSnapshot(core.mine);
        shown.resize(rollback.played());
        shown[rollback.played() - 1] = PairOf(player[other]);
    }
};

// A pair shown more than a frame's fall away from where the keys put it is seen to jump
// when the right keys arrive.
constexpr float kVisible = 8.0f;

void VirtualRoundTrip(int32_t roundTripMs, uint8_t inputDelay) {
    const uint32_t delay = static_cast<uint32_t>(roundTripMs / 2 / kFrameMs);
    sMachineCore::start.inputDelay = inputDelay;
    sSide sides[2] = {sSide(0, 5, inputDelay), sSide(1, 6, inputDelay)};
    // Packets on their way, with the frame they arrive on.
    std::deque<std::pair<uint32_t, sNetPacket>> wire[2];
    for (uint32_t t = 0; t < kVirtualFrames + 2 * delay + 2; ++t) {
        for (int s = 0; s < 2; ++s) {
            sSide &me = sides[s];
            while (!wire[s].empty() && wire[s].front().first <= t) {
                me.rollback.take(wire[s].front().second);
                wire[s].pop_front();
            }
            if (me.rollback.roundOverConfirmed()) {
                me.core.closeRound();
                me.rollback.roundClosed();
            }
            if (me.rollback.played() < kVirtualFrames) {
                if (me.rollback.mayPlay()) {
                    me.rollback.play(me.human.next());
                    me.look(1 - s);
                } else {
                    ++me.waited;
                }
            }
            wire[1 - s].push_back({t + delay, me.rollback.keysPacket()});
        }
    }
    // Where the pairs really were: the keys of both played straight.
    const std::vector<uint8_t> &left = sides[0].rollback.keysOf(0);
    const std::vector<uint8_t> &right = sides[0].rollback.keysOf(1);
    sMachineCore straight;
    uint32_t off = 0, jumps = 0;
    float worst = 0;
    bool wasOff[2] = {};
    for (uint32_t f = 0; f < kVirtualFrames; ++f) {
        const bool over = straight.step(left[f], right[f], true);
        RestoreMatchSnapshot(straight.mine);
        for (int s = 0; s < 2; ++s) {
            const sPairAt truth = PairOf(player[1 - s]);
            const sPairAt &seen = sides[s].shown[f];
            const bool same = truth.inHand && seen.inHand && truth.piece == seen.piece;
            const float error = same ? std::max(std::fabs(truth.x - seen.x), std::fabs(truth.y - seen.y)) : 0.0f;
            const bool isOff = error > kVisible;
            off += isOff;
            jumps += wasOff[s] && !isOff;
            wasOff[s] = isOff;
            worst = std::max(worst, error);
        }
        if (over) straight.closeRound();
    }
    const double minutes = kVirtualFrames * kFrameMs / 60000.0;
    std::printf(
        "| online, round trip %d ms | local input delay %d frames (the local board waited on %.2f%% of frames); "
        "played again %.0f frames/min, at most %u at once; the other pair shown over 8 px off on %.2f%% of "
        "frames, %.1f visible jumps/min, worst %.0f px |\n",
        roundTripMs, inputDelay, 100.0 * (sides[0].waited + sides[1].waited) / (2.0 * kVirtualFrames),
        (sides[0].rollback.replayedFrames() + sides[1].rollback.replayedFrames()) / (2 * minutes),
        std::max(sides[0].rollback.deepestReplay(), sides[1].rollback.deepestReplay()),
        100.0 * off / (2.0 * kVirtualFrames), jumps / (2 * minutes), worst);
}

void RealBandwidth(int seconds) {
    sMachine<sMachineCore> host(0, NET_PREDICTION_LIMIT, 31), guest(1, NET_PREDICTION_LIMIT, 32);
    std::string error;
    if (!host.link.host(0, &error)) {
        std::printf("no host: %s\n", error.c_str());
        return;
    }
    CRelay relay(host.link.port(), 120, 0.0, 3);
    guest.link.join("127.0.0.1:" + std::to_string(relay.port()), 1, &error);
    if (!WaitFor([&] { return host.link.state() == LINK_CONNECTED && guest.link.state() == LINK_CONNECTED; }, 5000)) {
        std::printf("no connection\n");
        return;
    }
    const uint32_t frames = static_cast<uint32_t>(seconds * 1000 / kFrameMs);
    uint64_t sent0 = 0, received0 = 0;
    host.link.traffic(&sent0, &received0);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t f = 0; f < frames; ++f) {
        host.pass(frames);
        guest.pass(frames);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(kFrameMs * (f + 1)));
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t sent = 0, received = 0;
    host.link.traffic(&sent, &received);
    std::printf("| online, bandwidth (ENet on loopback, 0-120 ms each way) | %.0f bytes/s sent and %.0f received by "
                "each machine, ENet headers included (IP and UDP add 28 bytes a datagram); %u of %u frames confirmed "
                "in %.1f s |\n",
                (sent - sent0) / elapsed, (received - received0) / elapsed, host.rollback.confirmed(), frames, elapsed);
}

// A watcher's share: the same real play with one machine watching, fed as the game feeds
// it; what the watcher receives and sends a second is what each watcher adds to the host.
void WatcherBandwidth(int seconds) {
    sMachine<sMachineCore> host(0, NET_PREDICTION_LIMIT, 33), guest(1, NET_PREDICTION_LIMIT, 34);
    std::string error;
    if (!host.link.host(0, &error, NET_DEFAULT_WATCHERS)) return;
    CRelay relay(host.link.port(), 120, 0.0, 4);
    guest.link.join("127.0.0.1:" + std::to_string(relay.port()), 1, &error);
    if (!WaitFor([&] { return host.link.state() == LINK_CONNECTED && guest.link.state() == LINK_CONNECTED; }, 5000))
        return;
    CWatchers watchers(host.link, sMachineCore::start);
    watchers.setName(0, "host");
    watchers.setName(1, "guest");
    CNetLink watcher;
    CWatchFeed feed;
    watcher.join("127.0.0.1:" + std::to_string(host.link.port()), 1, &error);
    if (!WaitFor([&] { return watcher.state() == LINK_CONNECTED; }, 5000)) return;
    const uint32_t frames = static_cast<uint32_t>(seconds * 1000 / kFrameMs);
    uint64_t sent0 = 0, received0 = 0;
    watcher.traffic(&sent0, &received0);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t f = 0; f < frames; ++f) {
        host.pass(frames);
        guest.pass(frames);
        watchers.pump(host.core.finals[0], host.core.finals[1]);
        std::vector<uint8_t> bytes;
        sNetPacket packet;
        while (watcher.receive(&bytes))
            if (DecodePacket(bytes.data(), bytes.size(), &packet) == DECODE_OK) feed.take(packet);
        if (feed.ackPacket(&packet)) watcher.send(EncodePacket(packet), true);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(kFrameMs * (f + 1)));
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t sent = 0, received = 0;
    watcher.traffic(&sent, &received);
    std::printf("| online, a watcher's bandwidth (ENet on loopback) | %.0f bytes/s received and %.0f sent by the "
                "watcher, ENet headers included (IP and UDP add 28 bytes a datagram); %u of %u final frames "
                "received in %.1f s |\n",
                (received - received0) / elapsed, (sent - sent0) / elapsed, feed.received(), frames, elapsed);
}

} // namespace

int main(int argc, char **argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    sMachineCore::start = {0xBE4C4u, 0, 1, 4, 4, 0, {{0, 0, 0, 2}, {0, 0, 0, 2}}, 0};
    for (int32_t rtt : {0, 28, 56, 84, 112, 140, 168, 224, 280}) VirtualRoundTrip(rtt, 0);
    // What an input delay buys at a near, a far and a very far other player.
    for (int32_t rtt : {60, 150, 300})
        for (uint8_t inputDelay = 0; inputDelay <= NET_MAX_INPUT_DELAY; ++inputDelay) VirtualRoundTrip(rtt, inputDelay);
    RealBandwidth(seconds);
    WatcherBandwidth(seconds);
    return 0;
}
