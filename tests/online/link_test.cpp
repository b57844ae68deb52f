// The link between two machines, on this machine's loopback: joining, packets both
// ways, leaving, silence, refusals of other games and versions, and failed joins.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "match/online/link.h"
#include "match/online/packet.h"
#include "match/online/probe.h"
#include "match/rules/version.h"
#include "tests/online/loopback.h"
#include "tests/online/relay.h"
#include "tests/online/wait.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never jumps when the system's time is set, so the limits checked with this hold
// whatever happens to the wall clock.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A UDP port nobody listens on (taken, read and given back).
uint16_t FreePort() {
    // Port 0 leaves the choice of an unused port to the system.
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    enet_socket_bind(s, &any);
    ENetAddress bound{};
    // The chosen port is known only once the socket is bound, so it is read back here, before the
    // socket is closed.
    enet_socket_get_address(s, &bound);
    enet_socket_destroy(s);
    return bound.port;
}

// Covers a whole link in order: join, reliable packets one way, an unreliable one back, then a
// goodbye and the byte count.
TEST(Link, JoinedMachinesExchangePacketsAndHearTheOtherLeave) {
    CNetLink host, guest;
    Connect(host, guest, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the address; the guest's own port follows it and differs from run to run.
    EXPECT_EQ(host.peerName().rfind("127.0.0.1:", 0), 0u) << host.peerName();
    // The last byte alternates 0, 1, 0, 1, so packet 7 ends in 1; the host keeps only that byte,
    // and two neighbours arriving swapped would break the pattern.
    for (uint8_t i = 0; i < 50; ++i) guest.send({'Z', 'N', 1, PACKET_PAUSE, static_cast<uint8_t>(i % 2)}, true);
    host.send({1, 2, 3}, false);
    std::vector<uint8_t> got;
    std::vector<uint8_t> order;
    // Packets may come in over several passes, so each pass empties the queue into the same list
    // and the wait ends at fifty.
    ASSERT_TRUE(WaitFor(
        [&] {
            while (host.receive(&got)) order.push_back(got.back());
            return order.size() == 50;
        },
        5000));
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i % 2) << "reliable packets keep their order";
    ASSERT_TRUE(WaitFor([&] { return guest.receive(&got); }, 5000));
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3}));

    // A goodbye is heard well before the five seconds of silence that would also end the link; the
    // 3-second wait and the message together tell the two endings apart.
    guest.close();
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CLOSED; }, 3000));
    EXPECT_EQ(host.message(), "The other player left.");
    uint64_t sent = 0, received = 0;
    host.traffic(&sent, &received);
    // Fifty packets of five bytes are 250 bytes of content alone, so the count must come out above
    // that.
    EXPECT_GT(received, 50u * 5);
}

// The host is opened just as for an IPv4 guest; only the address the guest dials differs, and the
// host must name its peer in the bracketed form.
TEST(Link, AnIPv6MachineJoinsThroughTheBridge) {
    CNetLink host, guest;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    // An IPv6 address has colons of its own, so the brackets mark where it ends and the port
    // begins.
    ASSERT_TRUE(guest.join("[::1]:" + std::to_string(host.port()), 1, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CONNECTED && guest.state() == LINK_CONNECTED; }, 5000))
        << guest.message();
    EXPECT_EQ(host.peerName().rfind("[::1]:", 0), 0u) << host.peerName();
    for (uint8_t i = 0; i < 20; ++i) guest.send({i}, true);
    host.send({7, 7}, false);
    std::vector<uint8_t> got;
    size_t count = 0;
    // Packet n carries the byte n, and the count lives outside the lambda, so it runs on between
    // passes: a lost, repeated or swapped packet, such as 3 where 2 is due, fails the comparison.
    ASSERT_TRUE(WaitFor(
        [&] {
            while (host.receive(&got)) EXPECT_EQ(got, std::vector<uint8_t>{static_cast<uint8_t>(count++)});
            return count == 20;
        },
        5000));
    ASSERT_TRUE(WaitFor([&] { return guest.receive(&got); }, 5000));
    EXPECT_EQ(got, (std::vector<uint8_t>{7, 7}));
    guest.close();
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CLOSED; }, 3000));
    EXPECT_EQ(host.message(), "The other player left.");
}

// The relay stands between the two so that the path can be broken with neither side closing; each
// must then notice the silence by itself.
TEST(Link, SilenceForFiveSecondsEndsTheMatchOnBothSides) {
    CNetLink host, guest;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    // No delay and no loss here: the relay serves only as the place to cut.
    CRelay relay(host.port(), 0, 0.0, 1);
    ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(relay.port()), 1, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CONNECTED && guest.state() == LINK_CONNECTED; }, 5000));
    const Clock::time_point cut = Clock::now();
    relay.cut();
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CLOSED && guest.state() == LINK_CLOSED; }, 9000));
    const double took = SecondsSince(cut);
    // Silence counts from the last datagram heard, which may have come shortly before the cut, so
    // the end may fall a little under 5 seconds after it; the upper bound leaves 2.5 seconds for
    // slow machines.
    EXPECT_GE(took, 4.5);
    EXPECT_LE(took, 7.5);
    for (CNetLink *side : {&host, &guest})
        EXPECT_NE(side->message().find("5 seconds"), std::string::npos) << side->message();
}

// The guest sleeps past the host's patience. The host gives up meanwhile, and the guest must see
// on waking that its link is dead, though packets lie waiting in its socket.
TEST(Link, AMachineStoppedLongerThanTheOtherWaitsSaysSoAtOnceWhenItResumes) {
    CNetLink host, guest;
    Connect(host, guest, 0);
    // The guest stops (a laptop's lid closed) while the host's packets fill its socket.
    const Clock::time_point stopped = Clock::now();
    // 6.5 seconds is longer than the 5 seconds of silence the host allows, so the host closes
    // while the guest is still stopped.
    guest.stopForTest(6500);
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CLOSED; }, 9000));
    // The waiting packets answer only what the guest sent before it stopped: it
    // says so as it resumes, not 5 seconds later.
    ASSERT_TRUE(WaitFor([&] { return guest.state() == LINK_CLOSED; }, 14000));
    // The time runs from the stop, so 7.3 leaves 0.8 seconds after the guest resumes at 6.5; a
    // fresh five-second count from there would end near 11.5.
    EXPECT_LE(SecondsSince(stopped), 7.3);
    EXPECT_NE(guest.message().find("stopped answering"), std::string::npos) << guest.message();
}

TEST(Link, TheConnectionsHealthIsMeasured) {
    CNetLink host, guest;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    // Up to 80 ms of delay on each datagram and no loss, so the relay adds between 0 and 160 ms to
    // a round trip.
    CRelay relay(host.port(), 80, 0.0, 3);
    ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(relay.port()), 1, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CONNECTED && guest.state() == LINK_CONNECTED; }, 5000));
    // A few reliable packets each way, for the round trip's measure.
    for (int i = 0; i < 30; ++i) {
        // Thirty passes 50 ms apart give the measure about a second and a half of traffic to
        // settle on.
        host.send({1}, true);
        guest.send({2}, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const sLinkHealth health = guest.health();
    // The relay holds each datagram 0 to 80 ms.
    EXPECT_GE(health.roundTripMs, 20u);
    // Well above the 160 ms the relay can add, which leaves room for waits in the two links
    // themselves.
    EXPECT_LE(health.roundTripMs, 400u);
    // A heartbeat goes every 200 ms and its answer comes back within the round trip.
    EXPECT_LE(health.silenceMs, 1000u);
}

// Both address families are tried on the same unused port, and the message must repeat the address
// just as it was given.
TEST(Link, AJoinWithNoGameThereFailsWithinFiveSeconds) {
    const std::string port = std::to_string(FreePort());
    for (const std::string &address : {"127.0.0.1:" + port, "[::1]:" + port}) {
        CNetLink guest;
        std::string error;
        const Clock::time_point start = Clock::now();
        // The address is well formed, so the join itself succeeds; that nobody answers shows
        // later, through the state and the message.
        ASSERT_TRUE(guest.join(address, 1, &error)) << error;
        ASSERT_TRUE(WaitFor([&] { return guest.state() == LINK_CLOSED; }, 8000));
        // Five seconds and some slack. The wait above is longer than this bound, so a join that
        // gives up late fails here with its time shown.
        EXPECT_LE(SecondsSince(start), 6.5);
        EXPECT_EQ(guest.message(), "No game answered at " + address + " within 5 seconds.");
    }
}

TEST(Link, ANameNoMachineHasFailsWithinFiveSeconds) {
    // Whether the name service answers at once or not at all, the join gives up in time.
    CNetLink guest;
    std::string error;
    const Clock::time_point start = Clock::now();
    // The .invalid ending is reserved and never names a real machine. The join still returns true,
    // since the lookup's result arrives later.
    ASSERT_TRUE(guest.join("no-such-machine.invalid", 7447, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return guest.state() == LINK_CLOSED; }, 8000));
    EXPECT_LE(SecondsSince(start), 6.5);
    const std::string said = guest.message();
    // Which message comes depends on the machine's name service: the first when it answers that
    // there is no such name, the second when it stays silent.
    EXPECT_TRUE(said == "No machine is called \"no-such-machine.invalid\"." ||
                said == "No answer for no-such-machine.invalid within 5 seconds.")
        << said;
}

// Bad text is caught inside the join, unlike an unknown name: it returns false with the reason in
// the error, and the link stays idle.
TEST(Link, WhatCannotBeAnAddressIsRefusedAtOnce) {
    // Besides the empty text: a port above 65535, a bracket never closed, and brackets around
    // something that is no IPv6 address.
    const struct {
        const char *address;
        const char *said;
    } cases[] = {
        {"", "is not an address"},
        {"1.2.3.4:99999", "is not an address"},
        {"[::1", "is not an address"},
        {"[not-ipv6]:7447", "is not an IPv6 address"},
    };
    for (const auto &c : cases) {
        CNetLink guest;
        std::string error;
        EXPECT_FALSE(guest.join(c.address, 7447, &error)) << c.address;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.address << ": " << error;
        EXPECT_EQ(guest.state(), LINK_IDLE);
    }
}

// A client of our own that says what it is with its connection request.
struct sRawPeer {
    // Without an address of its own this is a client only: one peer, two channels. The struct owns
    // it and frees it at its end.
    ENetHost *host = enet_host_create(nullptr, 1, 2, 0, 0);
    ~sRawPeer() { enet_host_destroy(host); }
    // The 32 bits the other side answered its connection with, once it is refused.
    bool refusedWith(uint16_t port, uint32_t hello, uint32_t *answer) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        // This only queues the request; it leaves when the host is serviced in the wait below. The
        // hello word travels with it, so the other side can judge the caller before any packet.
        enet_host_connect(host, &to, 2, hello);
        bool refused = false;
        WaitFor(
            [&] {
                ENetEvent event;
                // Servicing both sends what is queued and takes in what came, waiting at most 1
                // ms, so the wait's condition is asked again soon.
                while (enet_host_service(host, &event, 1) > 0)
                    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                        *answer = event.data;
                        refused = true;
                    }
                return refused;
            },
            5000);
        return refused;
    }
};

TEST(Link, AHostRefusesOtherGamesAndVersionsNamingBoth) {
    CNetLink host;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    sRawPeer older;
    uint32_t answer = 0;
    // Only the version in the low bits differs from a word this game would accept, so the refusal
    // must be about the version.
    ASSERT_TRUE(older.refusedWith(host.port(), 0x5A4E0000u | (NET_PROTOCOL_VERSION + 1), &answer));
    EXPECT_EQ(answer, NetHelloWord(HELLO_WRONG_VERSION));
    ASSERT_TRUE(WaitFor([&] { return !host.refusal().empty(); }, 2000));
    EXPECT_NE(host.refusal().find("version " + std::to_string(NET_PROTOCOL_VERSION + 1) + ", this game version " +
                                  std::to_string(NET_PROTOCOL_VERSION)),
              std::string::npos)
        << host.refusal();

    sRawPeer stranger;
    ASSERT_TRUE(stranger.refusedWith(host.port(), 0x12345678u, &answer));
    // The first refusal's text is still there, so waiting for any text would end at once; the wait
    // is for the words of the second.
    ASSERT_TRUE(WaitFor([&] { return host.refusal().find("not Zimbrel") != std::string::npos; }, 2000));
    // The host still waits for a real player.
    EXPECT_EQ(host.state(), LINK_LISTENING);
    // Two refusals must not have used up the player's place: a proper guest still gets in.
    CNetLink guest;
    ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(host.port()), 1, &error));
    EXPECT_TRUE(WaitFor([&] { return guest.state() == LINK_CONNECTED; }, 5000)) << guest.message();
}

TEST(Link, AJoinRefusedByAnotherVersionNamesBoth) {
    ENetAddress here{ENET_HOST_ANY, 0};
    // Bare ENet plays the host of another version, since a link of this game could only speak its
    // own.
    ENetHost *other = enet_host_create(&here, 2, 2, 0, 0);
    ASSERT_NE(other, nullptr);
    // The address asked for port 0; this overwrites it with the port really bound, which the guest
    // then dials.
    enet_socket_get_address(other->socket, &here);
    CNetLink guest;
    std::string error;
    ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(here.port), 1, &error));
    const uint32_t newer = 0x5A4E0000u | (NET_PROTOCOL_VERSION + 4);
    WaitFor(
        [&] {
            ENetEvent event;
            // The connection is accepted first and then ended with the other version's word, which
            // reaches the guest as the data of its disconnect.
            while (enet_host_service(other, &event, 1) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT) enet_peer_disconnect(event.peer, newer);
            // The fake host is serviced until the guest has closed; stopping sooner could leave
            // the goodbye unsent.
            return guest.state() == LINK_CLOSED;
        },
        5000);
    enet_host_destroy(other);
    EXPECT_EQ(guest.message(), "The host speaks Zimbrel online version " + std::to_string(NET_PROTOCOL_VERSION + 4) +
                                   ", this game version " + std::to_string(NET_PROTOCOL_VERSION) + ".");
}

// A machine of other rules would play another match: whichever side it is, each side's
// hello tells the other, and both end the link naming both games' versions and rules.
TEST(Link, AMachineOfOtherRulesIsRefusedOnBothSidesNamingBothVersions) {
    const sNetHello ours = NetHelloPacket().hello;
    // A copy of our own hello with only the rules and the version's name changed, so nothing else
    // in it can be the cause of a refusal.
    sNetPacket theirs = NetHelloPacket();
    theirs.hello.rules = static_cast<uint16_t>(ours.rules + 1);
    // The text is copied without a terminator, so its length must be set with it.
    theirs.hello.length = 5;
    std::memcpy(theirs.hello.version, "9.9.0", 5);
    const std::vector<uint8_t> theirBytes = EncodePacket(theirs);
    // Both sides must say this same sentence, each about the other's game; our version is built
    // from its length, not from a terminator.
    const std::string named = "Other rules: that game is Zimbrel 9.9.0, rules " + std::to_string(ours.rules + 1) +
                              "; this one " + std::string(ours.version, ours.length) + ", rules " +
                              std::to_string(ours.rules) + ".";
    // The other machine, of ENet alone: it sends its hello as it connects and says what
    // it heard.
    struct sOther {
        ENetHost *host;
        bool heardOurs = false;
        uint32_t goodbye = 0;
        bool gone = false;
        void serve(const std::vector<uint8_t> &hello) {
            ENetEvent event;
            while (enet_host_service(host, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    // ENet copies the bytes into the packet and takes the packet over when it is
                    // sent, so it is not destroyed here.
                    ENetPacket *p = enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(event.peer, 0, p);
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    sNetPacket packet;
                    // Our hello counts as heard only if it decodes and carries this game's rules
                    // number.
                    if (DecodePacket(event.packet->data, event.packet->dataLength, &packet) == DECODE_OK &&
                        packet.kind == PACKET_HELLO && packet.hello.rules == RULES_VERSION)
                        heardOurs = true;
                    // A packet received belongs to the receiver, who must free it, whether or not
                    // it decoded.
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    goodbye = event.data;
                    gone = true;
                }
            }
        }
    };

    {
        // First the link is the host and the other machine joins it.
        CNetLink host;
        std::string error;
        ASSERT_TRUE(host.host(0, &error)) << error;
        sOther joiner{enet_host_create(nullptr, 1, 3, 0, 0)};
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = host.port();
        // The connection word is this game's own, so the handshake passes and only the rules in
        // the hello packet can end the link.
        enet_host_connect(joiner.host, &to, 3, NetHelloWord());
        EXPECT_TRUE(WaitFor(
            [&] {
                joiner.serve(theirBytes);
                return joiner.gone;
            },
            5000));
        EXPECT_TRUE(joiner.heardOurs);
        EXPECT_EQ(joiner.goodbye, NetHelloWord(HELLO_OTHER_RULES));
        EXPECT_EQ(host.state(), LINK_CLOSED);
        EXPECT_NE(host.message().find(named), std::string::npos) << host.message();
        enet_host_destroy(joiner.host);
    }
    {
        // Then the roles are swapped: the link is the guest and the other machine hosts.
        ENetAddress here{ENET_HOST_ANY, 0};
        sOther hosting{enet_host_create(&here, 2, 3, 0, 0)};
        ASSERT_NE(hosting.host, nullptr);
        enet_socket_get_address(hosting.host->socket, &here);
        CNetLink guest;
        std::string error;
        ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(here.port), 1, &error));
        EXPECT_TRUE(WaitFor(
            [&] {
                hosting.serve(theirBytes);
                // Waits for both ends, because each closes in its own time and the guest's message
                // is read afterwards.
                return hosting.gone && guest.state() == LINK_CLOSED;
            },
            5000));
        EXPECT_TRUE(hosting.heardOurs);
        EXPECT_EQ(hosting.goodbye, NetHelloWord(HELLO_OTHER_RULES));
        EXPECT_NE(guest.message().find(named), std::string::npos) << guest.message();
        enet_host_destroy(hosting.host);
    }
}

// Two games are hosted but only one port is asked about, so exactly one must be found, and the
// asking must not take its player's place.
TEST(Link, TheProbeListsTheGamesHostedOnThisMachine) {
    CNetLink first, second;
    std::string error;
    ASSERT_TRUE(first.host(0, &error)) << error;
    // Only the probed port answers.
    ASSERT_TRUE(second.host(0, &error)) << error;
    CGameProbe probe;
    // With no usable address at all, the probe does not start.
    EXPECT_FALSE(probe.start({"not an address"}, first.port(), 1500));
    // An address that cannot be sent to leaves the others.
    ASSERT_TRUE(probe.start({"not an address", "127.255.255.255"}, first.port(), 1500));
    // Ends at the first game found, or when the probe has run out of time, which the size check
    // below then reports.
    ASSERT_TRUE(WaitFor([&] { return !probe.poll() || !probe.found().empty(); }, 3000));
    ASSERT_EQ(probe.found().size(), 1u);
    EXPECT_EQ(probe.found()[0].port, first.port());
    EXPECT_EQ(probe.found()[0].address.rfind("127.", 0), 0u) << probe.found()[0].address;
    EXPECT_EQ(probe.found()[0].version, NET_PROTOCOL_VERSION);
    // The probe must also end by itself: it was given 1500 ms, and this allows twice that.
    EXPECT_TRUE(WaitFor([&] { return !probe.poll(); }, 3000));
    EXPECT_EQ(first.state(), LINK_LISTENING) << "a probe is no player";
}

// Questions of this probe version alone are answered, each with no more bytes than it
// has, and a flood of them with a trickle of answers.
TEST(Link, AHostAnswersAFloodOfProbesWithAFewAnswersOfNoMoreBytes) {
    CNetLink host;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    ENetAddress to;
    ENetSocket asker = SocketTo(host.port(), &to);
    ASSERT_GE(asker, 0);
    std::vector<uint8_t> question = ProbeQuestion();
    std::vector<uint8_t> other = question;
    // Byte 7 of a question holds its probe version; all else stays equal, so the version alone
    // decides whether it is answered.
    other[7] = NET_PROBE_VERSION + 1;
    const auto ask = [&](std::vector<uint8_t> &q) {
        ENetBuffer buffer;
        buffer.data = q.data();
        buffer.dataLength = q.size();
        enet_socket_send(asker, &to, &buffer, 1);
    };
    const auto answers = [&](int waitMs) {
        // A condition that is never true makes this a plain pause, so the answers gather before
        // they are counted.
        WaitFor([] { return false; }, waitMs);
        size_t count = 0;
        uint8_t data[256];
        ENetBuffer buffer;
        buffer.data = data;
        buffer.dataLength = sizeof data;
        ENetAddress from;
        // The socket does not block, so a receive with nothing waiting returns 0 and ends the
        // count.
        for (int got; (got = enet_socket_receive(asker, &from, &buffer, 1)) > 0;) {
            EXPECT_LE(static_cast<size_t>(got), question.size());
            ++count;
        }
        return count;
    };
    // Asked before the flood, so an answer found now can only be to the other version.
    for (int i = 0; i < 10; ++i) ask(other);
    EXPECT_EQ(answers(300), 0u) << "another probe version was answered";
    for (int i = 0; i < 500; ++i) ask(question);
    const size_t flood = answers(500);
    EXPECT_GE(flood, 1u);
    // Of 500 questions no more than the burst and a few more may be answered; the 8 allow for
    // answers earned while the flood is sent and waited on.
    EXPECT_LE(flood, PROBE_ANSWER_BURST + 8u);
    enet_socket_destroy(asker);
    // Neither the odd questions nor the flood may have changed the host: it still waits for its
    // player.
    EXPECT_EQ(host.state(), LINK_LISTENING);
}

} // namespace
