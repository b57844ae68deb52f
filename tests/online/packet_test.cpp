// The packet decoder: what the encoder writes comes back unchanged, and every packet
// that is not exactly one of ours is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "match/online/link.h"
#include "match/online/packet.h"
#include "match/online/probe.h"
#include "tests/online/packets.h"

namespace {

// Packets are checked from both ends: good ones must survive encoding and decoding, and copies
// spoiled in one place must be refused for the expected reason. The same is done for the answers
// to a probe, which have a format and a reader of their own, and for the address text a player
// types. The malformed cases poke at fixed byte positions, so a change to the packet layout has to
// be followed here.
TEST(Packet, EveryKindComesBackAsSent) {
    std::vector<sNetPacket> sent(7);
    sent[0].kind = PACKET_START;
    sent[0].start = {0xDEADBEEF, 2, 1, 5, 3, 4, 16};
    // 70000 does not fit in 16 bits, so the upper bytes of the frame number are in use too; 0x1F
    // has all five key bits set.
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
    for (const sNetPacket &p : sent) {
        const std::vector<uint8_t> bytes = EncodePacket(p);
        sNetPacket back{};
        ASSERT_EQ(DecodePacket(bytes.data(), bytes.size(), &back), DECODE_OK) << int(p.kind);
        // Comparing the bytes of a second encoding needs no equality on sNetPacket, and a field
        // the decoder lost or moved shows up as a different byte.
        EXPECT_EQ(EncodePacket(back), bytes) << int(p.kind);
    }
    // The longest run allowed must still pass; the refusal of 255 keys below covers the other side
    // of that limit.
    const std::vector<uint8_t> full = EncodePacket(KeysPacket(0, std::vector<uint8_t>(NET_MAX_KEYS_PER_PACKET, 3), 0));
    sNetPacket back{};
    EXPECT_EQ(DecodePacket(full.data(), full.size(), &back), DECODE_OK);
}

TEST(Packet, MalformedAndHostilePacketsAreRefused) {
    // Byte 2 is the version and byte 3 the kind. The first frame follows in bytes 4 to 7, the
    // number of keys is byte 12, and the three keys are bytes 13 to 15.
    const std::vector<uint8_t> keys = EncodePacket(KeysPacket(100, {1, 2, 3}, 90));
    std::vector<uint8_t> start;
    {
        sNetPacket p{};
        p.kind = PACKET_START;
        p.start = {1, 0, 0, 4, 2, 0, 0};
        start = EncodePacket(p);
    }
    // These helpers take their vector by value, so the good packet stays intact for the next case.
    // The position must lie inside the packet, as the index is not checked.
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
    // The expected reasons also fix the order of the checks: 4 announced keys with 3 present is a
    // wrong size, but 255 is a wrong value, so the limit is tested before the length. Four bytes
    // of 0xFF make the first frame the largest 32-bit number, which a run of three would pass. The
    // packets written out by hand carry version 1 and must change along with the protocol.
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        ENUM_DECODE expected;
    } cases[] = {
        {"empty", {}, DECODE_BAD_HEADER},
        {"three bytes", {'Z', 'N', 1}, DECODE_BAD_HEADER},
        {"other letters", with(keys, 0, 'X'), DECODE_BAD_HEADER},
        {"other protocol version", with(keys, 2, 2), DECODE_BAD_VERSION},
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
        {"difficulty 3", with(start, 9, 3), DECODE_BAD_VALUE},
        {"group size 1", with(start, 10, 1), DECODE_BAD_VALUE},
        {"group size 6", with(start, 11, 6), DECODE_BAD_VALUE},
        {"scenery 6", with(start, 12, 6), DECODE_BAD_VALUE},
        {"a repeat delay of 61 frames", with(start, 13, 61), DECODE_BAD_VALUE},
        {"a leave without its reason", {'Z', 'N', 1, PACKET_LEAVE}, DECODE_BAD_SIZE},
        {"an unknown reason to leave", {'Z', 'N', 1, PACKET_LEAVE, 9}, DECODE_BAD_VALUE},
        {"pause 2", {'Z', 'N', 1, PACKET_PAUSE, 2}, DECODE_BAD_VALUE},
        {"a checksum cut short", {'Z', 'N', 1, PACKET_CHECKSUM, 1, 2, 3}, DECODE_BAD_SIZE},
    };
    for (const auto &c : cases) {
        sNetPacket out{};
        // Filled beforehand with a valid pause, so that a decoder writing its output before
        // finishing its checks would be caught.
        out.kind = PACKET_PAUSE;
        out.paused = 1;
        EXPECT_EQ(DecodePacket(c.bytes.data(), c.bytes.size(), &out), c.expected) << c.what;
        // A refused packet leaves the output as it was.
        EXPECT_EQ(out.kind, PACKET_PAUSE) << c.what;
    }
}

TEST(Packet, ProbeAnswersAreReadOnlyWhenWellFormed) {
    const std::vector<uint8_t> answer = ProbeAnswer(7447, "kitchen\x01pc");
    sFoundGame game;
    ASSERT_TRUE(ReadProbeAnswer(answer.data(), answer.size(), &game));
    EXPECT_EQ(game.port, 7447);
    EXPECT_EQ(game.version, NET_PROTOCOL_VERSION);
    // The control byte in the name is replaced by a question mark when the answer is written.
    EXPECT_EQ(game.name, "kitchen?pc");
    // The name "kitchen?pc" takes 10 bytes; taking those off and adding 32 shows that a name of
    // 100 letters is cut to 32.
    EXPECT_EQ(ProbeAnswer(1, std::string(100, 'a')).size(), answer.size() - 10 + 32);

    std::vector<uint8_t> zeroPort = answer;
    // Bytes 7 and 8 hold the port, and port 0 cannot be joined.
    zeroPort[7] = zeroPort[8] = 0;
    std::vector<uint8_t> control = answer;
    // The last byte belongs to the name. A control character is replaced when writing but refused
    // when reading, since an answer from elsewhere may not have gone through ProbeAnswer.
    control.back() = '\n';
    const std::vector<uint8_t> question = ProbeQuestion();
    // Eight bytes end in the middle of the port, so the reader must check the size before it
    // reads.
    for (const auto &bad : {zeroPort, control, question, std::vector<uint8_t>(answer.begin(), answer.begin() + 8)})
        EXPECT_FALSE(ReadProbeAnswer(bad.data(), bad.size(), &game));
    EXPECT_TRUE(IsProbeQuestion(question.data(), question.size()));
    EXPECT_FALSE(IsProbeQuestion(answer.data(), answer.size()));
}

TEST(Packet, AddressesSplitIntoHostAndPort) {
    // Without a port the default 7447 applies. Several colons without brackets are read as a whole
    // IPv6 address, so "fe80::1" has no port. A port must be 1 to 65535 in digits only, and
    // "0000080" is refused for its length although its value would fit.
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
        // The outputs are compared only after success; the host and port in the refused rows are
        // mere fillers.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
        EXPECT_EQ(ipv6, c.ipv6) << c.text;
    }
}

} // namespace
