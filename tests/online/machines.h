#ifndef ZIMBREL_TESTS_ONLINE_MACHINES_H
#define ZIMBREL_TESTS_ONLINE_MACHINES_H

// Two machines' rules in one process, joined by ENet on 127.0.0.1 through the relay:
// the host steers the left board, the guest the right one, both with keys held for a
// random while as a player holds them. Each machine closes its rounds when its
// rollback says the end is confirmed.

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "match/online/link.h"
#include "match/online/packet.h"
#include "match/online/rollback.h"
#include "tests/online/relay.h"
#include "tests/online/wait.h"

template <class Core>
struct sMachine {
    Core core;
    CRollback<Core> rollback;
    CNetLink link;
    std::mt19937 random;
    uint8_t held = 0;
    int32_t holdFor = 0;
    uint32_t roundsClosed = 0;

    sMachine(int side, uint32_t limit, uint32_t seed, uint8_t inputDelay = 0)
        : rollback(core, side, limit, inputDelay), random(seed) {
        rollback.keepEveryChecksum();
    }

    uint8_t nextKeys() {
        if (--holdFor <= 0) {
            held = static_cast<uint8_t>(random() & NET_KEY_BITS);
            holdFor = 1 + static_cast<int32_t>(random() % 40);
        }
        return held;
    }

    // One pass of the machine's loop: what came, the round's end, a frame, what goes.
    void pass(uint32_t frames) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 256 && link.receive(&bytes); ++i) {
            sNetPacket packet;
            if (DecodePacket(bytes.data(), bytes.size(), &packet) == DECODE_OK)
                rollback.take(packet);
            else
                rollback.countUndecodable();
        }
        if (rollback.roundOverConfirmed()) {
            core.closeRound();
            rollback.roundClosed();
            ++roundsClosed;
        }
        // A few frames a pass: the test plays faster than a game, over the same network.
        for (int i = 0; i < 4 && rollback.played() < frames && rollback.mayPlay(); ++i) rollback.play(nextKeys());
        link.send(EncodePacket(rollback.keysPacket()), false);
        sNetPacket sum;
        while (rollback.checksumPacket(&sum)) link.send(EncodePacket(sum), true);
    }
};

// Plays `frames` frames on both machines through a relay delaying each datagram 0 to
// maxDelayMs and dropping dropShare of them; false when they did not get there in time.
template <class Core>
bool PlayThroughRelay(sMachine<Core> &host, sMachine<Core> &guest, uint32_t frames, uint32_t maxDelayMs,
                      double dropShare, int timeLimitMs, std::string *why) {
    std::string error;
    if (!host.link.host(0, &error)) {
        *why = error;
        return false;
    }
    CRelay relay(host.link.port(), maxDelayMs, dropShare, 7);
    if (!guest.link.join("127.0.0.1:" + std::to_string(relay.port()), 1, &error)) {
        *why = error;
        return false;
    }
    if (!WaitFor([&] { return host.link.state() == LINK_CONNECTED && guest.link.state() == LINK_CONNECTED; }, 5000)) {
        *why = "no connection: " + guest.link.message();
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    while (host.rollback.confirmed() < frames || guest.rollback.confirmed() < frames) {
        if (std::chrono::steady_clock::now() > until) {
            *why = "time out at frames " + std::to_string(host.rollback.confirmed()) + " and " +
                   std::to_string(guest.rollback.confirmed());
            return false;
        }
        if (host.link.state() != LINK_CONNECTED || guest.link.state() != LINK_CONNECTED) {
            *why = "link lost: " + host.link.message() + " / " + guest.link.message();
            return false;
        }
        host.pass(frames);
        guest.pass(frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last checksums reach the other side.
    for (int i = 0; i < 200; ++i) {
        host.pass(frames);
        guest.pass(frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

#endif
