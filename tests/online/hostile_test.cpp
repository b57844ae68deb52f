// A host and its player against hostile machines, on this machine's loopback: a player
// that floods is dropped with a message on both sides and memory stays flat; junk
// from a third machine leaves the match alone; handshakes left half done never lock a
// real joiner out. Every flood is bounded in count and time.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "match/online/link.h"
#include "match/online/packet.h"
#include "tests/online/loopback.h"
#include "tests/online/wait.h"

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory of this process in kilobytes.
long ResidentKb() {
    long pages = 0, resident = 0;
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The player that floods is dropped, and both sides say why; what it sent is let go.
TEST(Hostile, APlayerThatFloodsIsDroppedWithAMessageOnBothSides) {
    for (bool hostFloods : {false, true}) {
        SCOPED_TRACE(hostFloods ? "the host floods" : "the joiner floods");
        CNetLink host, guest;
        Connect(host, guest);
        CNetLink &flooder = hostFloods ? host : guest, &flooded = hostFloods ? guest : host;
        const long before = ResidentKb();
        const std::vector<uint8_t> small = {'Z', 'N', 9, 9, 9, 9, 9, 9};
        const Clock::time_point start = Clock::now();
        // Two seconds at most, and no more than a million packets.
        for (int i = 0;
             i < 1000000 && flooded.state() == LINK_CONNECTED && Clock::now() - start < std::chrono::seconds(2); ++i) {
            flooder.send(small, false);
            if (i % 64 == 0) std::this_thread::yield();
        }
        ASSERT_TRUE(WaitFor([&] { return flooded.state() == LINK_CLOSED; }, 3000));
        EXPECT_EQ(flooded.message(), "The other machine sent far too much and was dropped.");
        ASSERT_TRUE(WaitFor([&] { return flooder.state() == LINK_CLOSED; }, 3000));
        EXPECT_NE(flooder.message().find("this one sent too much"), std::string::npos) << flooder.message();
        std::vector<uint8_t> bytes;
        size_t left = 0;
        while (flooded.receive(&bytes)) ++left;
        EXPECT_LE(left, NET_MOST_WAITING_PACKETS) << "the flood was queued";
        std::printf("resident memory %ld kB before the flood, %ld kB after\n", before, ResidentKb());
        EXPECT_LT(ResidentKb() - before, 64 * 1024);
    }
}

// A well-behaved player's match goes on while a third machine sends junk datagrams at
// the host's port as fast as it can.
TEST(Hostile, JunkFromAThirdMachineLeavesTheMatchAlone) {
    CNetLink host, guest;
    Connect(host, guest);
    ENetAddress to;
    ENetSocket junk = SocketTo(host.port(), &to);
    ASSERT_GE(junk, 0);
    uint8_t bytes[64];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(i * 37);
    ENetBuffer buffer;
    buffer.data = bytes;
    buffer.dataLength = sizeof bytes;
    const Clock::time_point start = Clock::now();
    uint8_t next = 0, expected = 0;
    size_t received = 0;
    std::vector<uint8_t> got;
    // Two seconds of junk; a packet of the match each way every 14 ms.
    Clock::time_point lastFrame = start;
    for (int i = 0; i < 2000000 && Clock::now() - start < std::chrono::seconds(2); ++i) {
        bytes[0] = static_cast<uint8_t>(i);
        enet_socket_send(junk, &to, &buffer, 1);
        if (Clock::now() - lastFrame >= std::chrono::milliseconds(14)) {
            lastFrame = Clock::now();
            guest.send({next++}, true);
            host.send({1}, false);
            while (host.receive(&got)) {
                ASSERT_EQ(got, std::vector<uint8_t>{expected});
                ++expected;
                ++received;
            }
        }
    }
    enet_socket_destroy(junk);
    ASSERT_TRUE(WaitFor(
        [&] {
            while (host.receive(&got)) ++expected;
            return expected == next;
        },
        3000));
    EXPECT_GT(received, 50u);
    EXPECT_EQ(host.state(), LINK_CONNECTED) << host.message();
    EXPECT_EQ(guest.state(), LINK_CONNECTED) << guest.message();
}

// Machines that ask to join and never finish the handshake, more than the host has
// places, again and again: a real joiner still gets in within seconds, and one more
// is told the host has its player.
TEST(Hostile, HalfOpenJoinsNeverLockARealJoinerOut) {
    CNetLink host;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    ENetAddress to;
    enet_socket_destroy(SocketTo(host.port(), &to));
    std::vector<ENetHost *> halfOpen;
    // Each round: more requests than places, sent once and never answered.
    const auto round = [&] {
        ENetHost *asker = enet_host_create(nullptr, NET_HOST_PEERS + 4, 3, 0, 0);
        ASSERT_NE(asker, nullptr);
        for (size_t i = 0; i < NET_HOST_PEERS + 4; ++i) enet_host_connect(asker, &to, 3, NetHelloWord());
        enet_host_flush(asker);
        halfOpen.push_back(asker);
    };
    round();
    WaitFor([] { return false; }, 300);
    const Clock::time_point start = Clock::now();
    CNetLink guest;
    ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(host.port()), 1, &error)) << error;
    while (guest.state() == LINK_CONNECTING && Clock::now() - start < std::chrono::seconds(6)) {
        round();
        WaitFor([] { return false; }, 250);
    }
    EXPECT_EQ(guest.state(), LINK_CONNECTED) << guest.message();
    std::printf("the real joiner got in after %.2f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    // One more machine, while the half-open ones keep coming, hears the host is taken.
    CNetLink late;
    ASSERT_TRUE(late.join("127.0.0.1:" + std::to_string(host.port()), 1, &error)) << error;
    for (int i = 0; i < 20 && late.state() == LINK_CONNECTING; ++i) {
        round();
        WaitFor([] { return false; }, 250);
    }
    EXPECT_EQ(late.state(), LINK_CLOSED);
    EXPECT_EQ(late.message(), "The host already has a player.");
    EXPECT_EQ(host.state(), LINK_CONNECTED);
    for (ENetHost *asker : halfOpen) enet_host_destroy(asker);
}

} // namespace
