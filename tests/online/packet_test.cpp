// The packet decoder: what the encoder writes comes back unchanged, and every packet
// that is not exactly one of ours is refused with its reason.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "match/online/link.h"
#include "match/online/packet.h"
#include "match/online/probe.h"
#include "tests/online/packets.h"

namespace {

// Checks the online packets and two small helpers around them, all in memory with no socket
// opened. The packet tests build sNetPacket values, turn them into bytes with EncodePacket and
// hand those bytes, whole or damaged, to DecodePacket. The probe tests do the same for the
// question and answer by which games on a network find each other, then check how many answers a
// host gives and where the question is sent. The last test covers the splitting of a typed
// address. The damaged cases change bytes at fixed offsets, so a change to a packet's layout has
// to be followed there too.
TEST(Packet, EveryKindComesBackAsSent) {
    std::vector<sNetPacket> sent(14);
    sent[0].kind = PACKET_START;
    sent[0].start = {0xDEADBEEF, 2, 1, 5, 3, 4, {{16, 1, 1, 3}, {60, 0, 1, 6}}, NET_MAX_INPUT_DELAY};
    // Frame 70000 does not fit in 16 bits, so a frame number cut to two bytes would come back as
    // 4464. The key 0x1F has all five allowed bits set, the highest value the decoder accepts.
    sent[1] = KeysPacket(70000, {0, 1, 0x1F, 8}, 69990);
    sent[2] = KeysPacket(12, {}, 0); // an acknowledgement only
    sent[3].kind = PACKET_CHECKSUM;
    sent[3].checksum = {140, 0x01020304};
    sent[4].kind = PACKET_PAUSE;
    sent[4].paused = 1;
    sent[5].kind = PACKET_LEAVE;
    sent[5].leave = LEAVE_MISMATCH;
    sent[6].kind = PACKET_CONTINUE;
    sent[6].goOn = 0;
    sent[7].kind = PACKET_HANDLING;
    sent[7].handling = {12, 1, 1, 2};
    sent[8] = sent[0];
    sent[8].kind = PACKET_WATCH_START;
    sent[9].kind = PACKET_NAME;
    sent[9].name = {1, 3, {'A', 'n', 'a'}};
    sent[10].kind = PACKET_FRAMES;
    sent[10].frames.firstFrame = 9000;
    sent[10].frames.count = NET_MAX_KEYS_PER_PACKET;
    // Each frame gives its key to one well and leaves the other at 0: frame 5 sets keys[1][5] to 5
    // while keys[0][5] stays 0. Mixing up the wells or the frames therefore changes the bytes. The
    // remainder by 32 keeps each key within the five allowed bits.
    for (int i = 0; i < NET_MAX_KEYS_PER_PACKET; ++i) sent[10].frames.keys[i % 2][i] = static_cast<uint8_t>(i % 32);
    sent[11].kind = PACKET_WATCHED;
    sent[11].watched = 123456;
    sent[12].kind = PACKET_AGAIN;
    sent[12].again = 1;
    sent[13] = NetHelloPacket();
    for (const sNetPacket &p : sent) {
        const std::vector<uint8_t> bytes = EncodePacket(p);
        sNetPacket back{};
        ASSERT_EQ(DecodePacket(bytes.data(), bytes.size(), &back), DECODE_OK) << int(p.kind);
        // The packets are compared through their encoded bytes, so only what the encoder writes
        // for that kind counts, not the fields belonging to other kinds.
        EXPECT_EQ(EncodePacket(back), bytes) << int(p.kind);
    }
    // The longest run allowed must still pass; the table in the next test holds the refusal of a
    // count beyond it.
    const std::vector<uint8_t> full = EncodePacket(KeysPacket(0, std::vector<uint8_t>(NET_MAX_KEYS_PER_PACKET, 3), 0));
    sNetPacket back{};
    EXPECT_EQ(DecodePacket(full.data(), full.size(), &back), DECODE_OK);
}

// Starts from valid packets and spoils one thing at a time, so that the reason returned can only
// come from that change. In a start packet the four header bytes are followed by the seed at 4 to
// 7, the mode at 8, the difficulty at 9, the group sizes at 10 and 11, the scenery at 12, the
// wells' handling at 13 to 16 and 17 to 20, and the input delay at 21.
TEST(Packet, MalformedAndHostilePacketsAreRefused) {
    // In these bytes the first frame is at 4 to 7, the number of keys at 12 and the keys from 13
    // on. With three keys, offsets 13 and 14 used below are the first and second key.
    const std::vector<uint8_t> keys = EncodePacket(KeysPacket(100, {1, 2, 3}, 90));
    std::vector<uint8_t> start;
    {
        sNetPacket p{};
        p.kind = PACKET_START;
        p.start = {1, 0, 0, 4, 2, 0, {{0, 0, 0, 2}, {12, 1, 1, 2}}, 0};
        start = EncodePacket(p);
    }
    sNetPacket modern{};
    modern.kind = PACKET_HANDLING;
    modern.handling = {12, 1, 1, 2};
    const std::vector<uint8_t> handling = EncodePacket(modern);
    // The bytes are taken by value, so the shared packet stays valid for the next case and calls
    // can be nested to change several bytes. The offset must lie inside the packet, as nothing
    // checks it here.
    auto with = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto longer = [](std::vector<uint8_t> bytes) {
        bytes.push_back(0);
        return bytes;
    };
    // The expected reasons also fix the order of the checks. A count of 4 over three keys is a
    // wrong size, but a count of 255 is a wrong value although the size is wrong as well, so the
    // count's range is tested before the length. The run past the last frame starts at 0xFFFFFFFF,
    // where adding its three keys would wrap a 32-bit frame number round to 2.
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        ENUM_DECODE expected;
    } cases[] = {
        {"empty", {}, DECODE_BAD_HEADER},
        {"three bytes", {'Z', 'N', NET_PROTOCOL_VERSION}, DECODE_BAD_HEADER},
        {"other letters", with(keys, 0, 'X'), DECODE_BAD_HEADER},
        {"other protocol version", with(keys, 2, NET_PROTOCOL_VERSION + 1), DECODE_BAD_VERSION},
        {"the protocol before handling", with(keys, 2, 1), DECODE_BAD_VERSION},
        {"kind 0", with(keys, 3, 0), DECODE_BAD_KIND},
        {"kind 200", with(keys, 3, 200), DECODE_BAD_KIND},
        {"keys cut short", cut(keys, keys.size() - 1), DECODE_BAD_SIZE},
        {"keys with a byte more", longer(keys), DECODE_BAD_SIZE},
        {"keys announcing more than they hold", with(keys, 12, 4), DECODE_BAD_SIZE},
        {"keys announcing a huge run", with(keys, 12, 255), DECODE_BAD_VALUE},
        {"an impossible key", with(keys, 13, 0x20), DECODE_BAD_VALUE},
        {"every key bit set", with(keys, 14, 0xFF), DECODE_BAD_VALUE},
        {"a run past the last frame", with(with(with(with(keys, 4, 0xFF), 5, 0xFF), 6, 0xFF), 7, 0xFF),
         DECODE_BAD_VALUE},
        {"start cut short", cut(start, start.size() - 1), DECODE_BAD_SIZE},
        {"start with a byte more", longer(start), DECODE_BAD_SIZE},
        {"an unknown game mode", with(start, 8, 3), DECODE_BAD_VALUE},
        {"difficulty 4", with(start, 9, 4), DECODE_BAD_VALUE},
        {"group size 1", with(start, 10, 1), DECODE_BAD_VALUE},
        {"group size 6", with(start, 11, 6), DECODE_BAD_VALUE},
        {"scenery 6", with(start, 12, 6), DECODE_BAD_VALUE},
        {"a repeat delay of 72 frames", with(start, 13, 72), DECODE_BAD_VALUE},
        {"an input delay of 5 frames", with(start, 21, NET_MAX_INPUT_DELAY + 1), DECODE_BAD_VALUE},
        {"the right well's wall kick 2", with(start, 18, 2), DECODE_BAD_VALUE},
        {"the right well's steps 7 frames apart", with(start, 20, 7), DECODE_BAD_VALUE},
        {"a handling cut short", cut(handling, handling.size() - 1), DECODE_BAD_SIZE},
        {"a handling with a byte more", longer(handling), DECODE_BAD_SIZE},
        {"a quick step 2", with(handling, 6, 2), DECODE_BAD_VALUE},
        {"steps 0 frames apart", with(handling, 7, 0), DECODE_BAD_VALUE},
        {"a name of 65 bytes", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_NAME, 0, 65}, DECODE_BAD_VALUE},
        {"a name for a third well", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_NAME, 2, 0}, DECODE_BAD_VALUE},
        {"a name longer than it says", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_NAME, 0, 1, 'a', 'b'}, DECODE_BAD_SIZE},
        {"no frames", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_FRAMES, 0, 0, 0, 0, 0}, DECODE_BAD_VALUE},
        {"frames with an impossible key",
         {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_FRAMES, 0, 0, 0, 0, 1, 0x20, 0},
         DECODE_BAD_VALUE},
        {"frames cut short", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_FRAMES, 0, 0, 0, 0, 1, 0}, DECODE_BAD_SIZE},
        {"play again 2", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_AGAIN, 2}, DECODE_BAD_VALUE},
        {"an acknowledgement cut short", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_WATCHED, 1, 2}, DECODE_BAD_SIZE},
        {"a leave without its reason", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_LEAVE}, DECODE_BAD_SIZE},
        {"an unknown reason to leave", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_LEAVE, 9}, DECODE_BAD_VALUE},
        {"pause 2", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_PAUSE, 2}, DECODE_BAD_VALUE},
        {"a checksum cut short", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_CHECKSUM, 1, 2, 3}, DECODE_BAD_SIZE},
        {"a hello without a version", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_HELLO, 1, 0, 0}, DECODE_BAD_VALUE},
        {"a hello's version of 25 bytes", {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_HELLO, 1, 0, 25}, DECODE_BAD_VALUE},
        {"a hello's version cut short",
         {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_HELLO, 1, 0, 3, '1', '.'},
         DECODE_BAD_SIZE},
        {"a hello's version with a line break",
         {'Z', 'N', NET_PROTOCOL_VERSION, PACKET_HELLO, 1, 0, 2, '1', '\n'},
         DECODE_BAD_VALUE},
    };
    for (const auto &c : cases) {
        sNetPacket out{};
        // A known value is put in before the call, so that anything the decoder writes to the kind
        // before refusing shows up afterwards.
        out.kind = PACKET_PAUSE;
        out.paused = 1;
        // For the empty case the size is 0 and data() may be null, so the decoder has to look at
        // the size before it reads a byte.
        EXPECT_EQ(DecodePacket(c.bytes.data(), c.bytes.size(), &out), c.expected) << c.what;
        // A refused packet leaves the output as it was.
        EXPECT_EQ(out.kind, PACKET_PAUSE) << c.what;
    }
}

// An answer carries the probe version at byte 6, the port at 8 and 9, the playing state at 10 and
// the name from 11 on. The control character in the name comes back as a question mark, while a
// line break put straight into the bytes is refused: the writer cleans names, and the reader does
// not repair them.
TEST(Packet, ProbeAnswersAreReadOnlyWhenWellFormed) {
    const std::vector<uint8_t> answer = ProbeAnswer(7447, true, "kitchen\x01pc");
    sFoundGame game;
    ASSERT_TRUE(ReadProbeAnswer(answer.data(), answer.size(), &game));
    EXPECT_EQ(game.port, 7447);
    EXPECT_EQ(game.version, NET_PROTOCOL_VERSION);
    EXPECT_TRUE(game.playing);
    EXPECT_EQ(game.name, "kitchen?pc");
    const std::vector<uint8_t> longest = ProbeAnswer(1, false, std::string(100, 'a'));
    // The name "kitchen?pc" takes 10 bytes; with those taken off and 32 added, the size shows that
    // the name of 100 characters was cut to 32 and that shorter names are not padded.
    EXPECT_EQ(longest.size(), answer.size() - 10 + 32);
    ASSERT_TRUE(ReadProbeAnswer(longest.data(), longest.size(), &game));
    EXPECT_FALSE(game.playing);
    // No answer is larger than the question that asks for it.
    const std::vector<uint8_t> question = ProbeQuestion();
    EXPECT_EQ(question.size(), longest.size());

    std::vector<uint8_t> zeroPort = answer;
    // Both bytes have to be cleared: 7447 is 0x1D17, so clearing just one would leave port 23 or
    // 7424, which is still a port.
    zeroPort[8] = zeroPort[9] = 0;
    std::vector<uint8_t> control = answer;
    control[11] = '\n'; // the name's first character
    std::vector<uint8_t> otherLayout = answer;
    otherLayout[6] = NET_PROBE_VERSION + 1;
    std::vector<uint8_t> badState = answer;
    badState[10] = 2;
    // The question is among the refused answers because it is as long as the longest answer, so
    // its length alone cannot tell the two apart. The last entry stops after 8 bytes, just before
    // the port.
    for (const auto &bad :
         {zeroPort, control, question, otherLayout, badState, std::vector<uint8_t>(answer.begin(), answer.begin() + 8)})
        EXPECT_FALSE(ReadProbeAnswer(bad.data(), bad.size(), &game));
    EXPECT_TRUE(IsProbeQuestion(question.data(), question.size()));
    EXPECT_FALSE(IsProbeQuestion(answer.data(), answer.size()));
    // The earlier question, the probe version's name and then the asker's protocol version alone.
    const std::vector<uint8_t> earlier(question.begin(), question.begin() + 8);
    // These 8 bytes are exactly how a valid question begins, so only the missing rest can give the
    // earlier one away.
    EXPECT_FALSE(IsProbeQuestion(earlier.data(), earlier.size()));
}

// A host answers a burst of probes, then a few a second: a flood of questions, whose
// sender may be forged, is no reflector.
TEST(Packet, ProbesAreAnsweredAFewASecond) {
    // The time is passed in as milliseconds, so the test needs no waiting. A new budget starts
    // with the full burst, and the hundred questions at the same moment leave no time for it to
    // refill.
    CProbeBudget budget;
    uint32_t answered = 0;
    for (int i = 0; i < 100; ++i) answered += budget.take(5000);
    EXPECT_EQ(answered, PROBE_ANSWER_BURST);
    // Over the next ten seconds, a question every millisecond.
    answered = 0;
    for (uint32_t ms = 5001; ms <= 15000; ++ms) answered += budget.take(ms);
    // One answer less is allowed because the last one may not be quite earned when the ten seconds
    // end.
    EXPECT_GE(answered, 10 * PROBE_ANSWERS_PER_SECOND - 1);
    EXPECT_LE(answered, 10 * PROBE_ANSWERS_PER_SECOND);
    // Quiet for a while, the burst is back, no more.
    answered = 0;
    // 45 seconds have passed since the last question, yet the budget holds no more than one burst:
    // unused time is not saved up beyond that.
    for (int i = 0; i < 100; ++i) answered += budget.take(60000);
    EXPECT_EQ(answered, PROBE_ANSWER_BURST);
}

// The networks of a machine, as getifaddrs lists them.
struct sInterfaces {
    // The list's entries point into both vectors, so these get their full size in the constructor
    // and must not grow afterwards. A copy of the struct would still point into the original.
    std::vector<ifaddrs> list;
    std::vector<sockaddr_in> addresses;
    explicit sInterfaces(size_t count) : list(count), addresses(2 * count) {}
    void set(size_t i, unsigned flags, const char *address, const char *broadcast) {
        list[i].ifa_flags = flags;
        for (int which = 0; which < 2; ++which) {
            const char *text = which ? broadcast : address;
            if (!text) continue;
            // Each network has two slots side by side, its own address and then its broadcast
            // address: network 1 uses slots 2 and 3. A null text leaves its slot unused and the
            // entry's pointer null.
            sockaddr_in &a = addresses[2 * i + which];
            a.sin_family = AF_INET;
            inet_pton(AF_INET, text, &a.sin_addr);
            (which ? list[i].ifa_broadaddr : list[i].ifa_addr) = reinterpret_cast<sockaddr *>(&a);
        }
        // The link to the next entry is made here, so each entry but the last must be set or the
        // list ends early. The last one keeps its null link, which ends the list.
        if (i + 1 < list.size()) list[i].ifa_next = &list[i + 1];
    }
};

// Of the five networks just 1 and 3 count, being up and able to broadcast; loopback, the one that
// is down and the tunnel are passed over. The addresses keep the list's order, with the general
// broadcast address last.
TEST(Packet, TheProbeGoesToEveryNetworksBroadcastAddress) {
    sInterfaces machine(5);
    machine.set(0, IFF_UP | IFF_LOOPBACK, "127.0.0.1", nullptr);
    machine.set(1, IFF_UP | IFF_BROADCAST, "192.168.1.20", "192.168.1.255");
    machine.set(2, IFF_BROADCAST, "10.0.0.3", "10.0.0.255"); // down
    machine.set(3, IFF_UP | IFF_BROADCAST, "10.8.0.9", "10.8.255.255");
    machine.set(4, IFF_UP | IFF_POINTOPOINT, "10.9.0.2", nullptr); // a tunnel
    EXPECT_EQ(ProbeAddresses(machine.list.data(), nullptr),
              (std::vector<std::string>{"192.168.1.255", "10.8.255.255", "255.255.255.255"}));
    // An empty address counts as none given, so the networks are still used.
    EXPECT_EQ(ProbeAddresses(machine.list.data(), ""),
              (std::vector<std::string>{"192.168.1.255", "10.8.255.255", "255.255.255.255"}));
    // Without a list of networks the question still has somewhere to go.
    EXPECT_EQ(ProbeAddresses(nullptr, nullptr), std::vector<std::string>{"255.255.255.255"});
    // The tests' own address, and nothing else.
    EXPECT_EQ(ProbeAddresses(machine.list.data(), "127.255.255.255"), std::vector<std::string>{"127.255.255.255"});
}

// An address with several colons and no brackets is read whole as IPv6, so "fe80::1" gets the
// default port, and a port after an IPv6 address needs brackets, which are taken off the host.
// Port 65536 would wrap to 0 in 16 bits and is refused, as is "0000080", whose value would fit but
// which has too many digits.
TEST(Packet, AddressesSplitIntoHostAndPort) {
    const struct {
        const char *text;
        bool ok;
        const char *host;
        uint16_t port;
        bool ipv6;
    } cases[] = {
        {"192.168.1.20", true, "192.168.1.20", 7447, false},
        {"192.168.1.20:9000", true, "192.168.1.20", 9000, false},
        {"kitchen-pc:1", true, "kitchen-pc", 1, false},
        {"[::1]:7000", true, "::1", 7000, true},
        {"fe80::1", true, "fe80::1", 7447, true},
        {"", false, "", 0, false},
        {":7000", false, "", 0, false},
        {"host:", false, "", 0, false},
        {"host:0", false, "", 0, false},
        {"host:65536", false, "", 0, false},
        {"host:12a", false, "", 0, false},
        {"host:0000080", false, "", 0, false},
        {"[::1", false, "", 0, false},
        {"[::1]x", false, "", 0, false},
    };
    for (const auto &c : cases) {
        std::string host;
        uint16_t port = 0;
        bool ipv6 = false;
        ASSERT_EQ(SplitAddress(c.text, 7447, &host, &port, &ipv6), c.ok) << c.text;
        // For a refused address just the refusal is checked, not what the outputs hold.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
        EXPECT_EQ(ipv6, c.ipv6) << c.text;
    }
}

} // namespace
