/*
 * Turns match messages into bytes and back, and builds the hello and name packets. EncodePacket
 * writes the fields of one kind after a common header, and DecodePacket reads them back in the
 * same order, so the two switches and BodySize must change together. Range checks happen on
 * decoding, while the helpers that build packets cut or clamp their input so that it fits. The
 * functions keep no state between calls. The hello words at the end are a separate 32-bit format
 * that does not pass through either switch.
 */
#include "match/online/packet.h"

#include <algorithm>

#include "match/rules/limits.h"
#include "match/rules/version.h"

namespace {

constexpr uint8_t kLetter0 = 'Z';
constexpr uint8_t kLetter1 = 'N';
// Two letters, the protocol version and the kind, one byte each; body offsets in the decoder count
// from here.
constexpr size_t kHeader = 4;

// Lowest byte first whatever the machine's own order: 0x0A0B0C0D goes out as 0D 0C 0B 0A.
void Put32(std::vector<uint8_t> &out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit. The caller must have checked that four bytes are there.
uint32_t Get32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool InRange(uint8_t value, uint8_t low, uint8_t high) { return value >= low && value <= high; }

// Must equal the bytes PutHandling writes and GetHandling reads, since the start packet's size and
// offsets are computed from it.
constexpr size_t kHandlingBytes = 4;

void PutHandling(std::vector<uint8_t> &out, const sNetHandling &h) {
    out.insert(out.end(), {h.repeatDelay, h.wallKick, h.quickStep, h.stepFrames});
}

// False when a value is out of its range.
bool GetHandling(const uint8_t *p, sNetHandling *h) {
    *h = {p[0], p[1], p[2], p[3]};
    // The fields are already stored when a check fails, so a caller must discard them on false, as
    // DecodePacket does by dropping its local packet.
    return LIMIT_REPEAT_DELAY.Holds(h->repeatDelay) && h->wallKick <= 1 && h->quickStep <= 1 &&
           InRange(h->stepFrames, HANDLING_MIN_STEP_FRAMES, HANDLING_MAX_STEP_FRAMES);
}

// The size each kind must have after the header; the keys' run adds its count.
size_t BodySize(ENUM_PACKET kind) {
    switch (kind) {
    // Seed 4, five single-byte choices, two handlings of 4 and the input delay 1, 18 bytes in all.
    case PACKET_START: return 10 + 2 * kHandlingBytes;
    case PACKET_HANDLING: return kHandlingBytes;
    case PACKET_KEYS: return 9;
    case PACKET_CHECKSUM: return 8;
    case PACKET_PAUSE:
    case PACKET_LEAVE:
    case PACKET_CONTINUE:
    case PACKET_AGAIN: return 1;
    case PACKET_WATCH_START: return 10 + 2 * kHandlingBytes;
    case PACKET_NAME: return 2;
    case PACKET_FRAMES: return 5;
    case PACKET_WATCHED: return 4;
    case PACKET_HELLO: return 3;
    }
    // Reached only by a value outside the enum; DecodePacket refuses such kinds before asking for
    // a size.
    return 0;
}

} // namespace

// Clamping keeps the delay and step frames inside the ranges GetHandling tests, so the receiver
// does not refuse the packet over them.
sNetHandling NetHandling(const sHandling &handling) {
    return {
        static_cast<uint8_t>(std::clamp(handling.repeatDelay, LIMIT_REPEAT_DELAY.lowest, LIMIT_REPEAT_DELAY.highest)),
        handling.wallKick, handling.quickStep,
        static_cast<uint8_t>(std::clamp(handling.stepFrames, HANDLING_MIN_STEP_FRAMES, HANDLING_MAX_STEP_FRAMES))};
}

sHandling HandlingFromNet(const sNetHandling &handling) {
    sHandling h;
    h.repeatDelay = handling.repeatDelay;
    h.wallKick = handling.wallKick != 0;
    h.quickStep = handling.quickStep != 0;
    h.stepFrames = handling.stepFrames;
    return h;
}

sNetPacket NetHelloPacket() {
    sNetPacket p{};
    p.kind = PACKET_HELLO;
    p.hello.rules = static_cast<uint16_t>(RULES_VERSION);
    const std::string version = ZIMBREL_VERSION;
    // The cut comes before the copy, so the fixed array cannot overflow. No terminator is added;
    // readers must go by the length.
    p.hello.length = static_cast<uint8_t>(std::min<size_t>(version.size(), NET_LONGEST_VERSION_BYTES));
    std::copy_n(version.data(), p.hello.length, p.hello.version);
    return p;
}

std::string NetHelloMismatch(const sNetHello &theirs) {
    // Only the rules number decides; two different game versions with equal rules give the empty
    // string, meaning they can play.
    if (theirs.rules == RULES_VERSION) return "";
    // One line of the online screen.
    return "Other rules: that game is Zimbrel " + std::string(theirs.version, theirs.length) + ", rules " +
           std::to_string(theirs.rules) + "; this one " ZIMBREL_VERSION ", rules " + std::to_string(RULES_VERSION) +
           ".";
}

sNetPacket NetNamePacket(int side, const std::string &name) {
    sNetPacket p{};
    p.kind = PACKET_NAME;
    p.name.side = static_cast<uint8_t>(side);
    // The limit counts bytes, not characters: a 70-byte name travels as its first 64.
    p.name.length = static_cast<uint8_t>(std::min<size_t>(name.size(), NET_LONGEST_NAME_BYTES));
    std::copy_n(name.data(), p.name.length, p.name.text);
    return p;
}

// Nothing is checked here: counts and lengths must already fit their arrays, because they set how
// far the copies read.
std::vector<uint8_t> EncodePacket(const sNetPacket &packet) {
    std::vector<uint8_t> out = {kLetter0, kLetter1, NET_PROTOCOL_VERSION, packet.kind};
    switch (packet.kind) {
    case PACKET_START:
    case PACKET_WATCH_START:
        Put32(out, packet.start.seed);
        out.insert(out.end(), {packet.start.gameMode, packet.start.difficulty, packet.start.moxelMoxel,
                               packet.start.moxelWater, packet.start.skin});
        for (const sNetHandling &h : packet.start.handling) PutHandling(out, h);
        out.push_back(packet.start.inputDelay);
        break;
    case PACKET_HANDLING: PutHandling(out, packet.handling); break;
    case PACKET_KEYS:
        Put32(out, packet.keys.firstFrame);
        Put32(out, packet.keys.received);
        out.push_back(packet.keys.count);
        out.insert(out.end(), packet.keys.keys, packet.keys.keys + packet.keys.count);
        break;
    case PACKET_CHECKSUM:
        Put32(out, packet.checksum.frame);
        Put32(out, packet.checksum.sum);
        break;
    case PACKET_PAUSE: out.push_back(packet.paused); break;
    case PACKET_LEAVE: out.push_back(packet.leave); break;
    case PACKET_CONTINUE: out.push_back(packet.goOn); break;
    case PACKET_NAME:
        out.push_back(packet.name.side);
        out.push_back(packet.name.length);
        out.insert(out.end(), packet.name.text, packet.name.text + packet.name.length);
        break;
    case PACKET_FRAMES:
        Put32(out, packet.frames.firstFrame);
        out.push_back(packet.frames.count);
        // The boards alternate frame by frame: two frames go out as left 0, right 0, left 1, right
        // 1.
        for (uint8_t i = 0; i < packet.frames.count; ++i) {
            out.push_back(packet.frames.keys[0][i]);
            out.push_back(packet.frames.keys[1][i]);
        }
        break;
    case PACKET_WATCHED: Put32(out, packet.watched); break;
    case PACKET_AGAIN: out.push_back(packet.again); break;
    case PACKET_HELLO:
        out.push_back(static_cast<uint8_t>(packet.hello.rules & 0xFFu));
        out.push_back(static_cast<uint8_t>(packet.hello.rules >> 8));
        out.push_back(packet.hello.length);
        out.insert(out.end(), packet.hello.version, packet.hello.version + packet.hello.length);
        break;
    }
    return out;
}

// Checks run from the header inwards, and the first failure names the refusal. The result is built
// in a local packet and copied at the end, so on any refusal the caller's packet stays as it was.
ENUM_DECODE DecodePacket(const uint8_t *data, size_t size, sNetPacket *out) {
    if (size < kHeader || data[0] != kLetter0 || data[1] != kLetter1) return DECODE_BAD_HEADER;
    if (data[2] != NET_PROTOCOL_VERSION) return DECODE_BAD_VERSION;
    const uint8_t kind = data[3];
    // The kinds run without gaps from PACKET_START to the last, so this range test is enough for
    // the cast below. A new kind must move NET_LAST_PACKET_KIND along.
    if (kind < PACKET_START || kind > NET_LAST_PACKET_KIND) return DECODE_BAD_KIND;
    sNetPacket packet{};
    packet.kind = static_cast<ENUM_PACKET>(kind);
    const uint8_t *body = data + kHeader;
    const size_t bodySize = size - kHeader;
    // Only a minimum, but it lets each case read its fixed fields, such as a count at body[8],
    // before the exact size is known.
    if (bodySize < BodySize(packet.kind)) return DECODE_BAD_SIZE;

    switch (packet.kind) {
    case PACKET_START:
    case PACKET_WATCH_START:
        if (bodySize != BodySize(PACKET_START)) return DECODE_BAD_SIZE;
        // The handlings stay empty here and are filled by the GetHandling calls in the condition
        // below, from offsets 9 and 13; the input delay follows them at 17.
        packet.start = {Get32(body), body[4], body[5], body[6], body[7], body[8], {}, body[9 + 2 * kHandlingBytes]};
        if (!LIMIT_GAME_TYPE.Holds(packet.start.gameMode) || !LIMIT_DIFFICULTY.Holds(packet.start.difficulty) ||
            !LIMIT_GROUP.Holds(packet.start.moxelMoxel) || !LIMIT_GROUP.Holds(packet.start.moxelWater) ||
            packet.start.skin > 5 || !GetHandling(body + 9, &packet.start.handling[0]) ||
            !GetHandling(body + 9 + kHandlingBytes, &packet.start.handling[1]) ||
            packet.start.inputDelay > NET_MAX_INPUT_DELAY)
            return DECODE_BAD_VALUE;
        break;
    case PACKET_HANDLING:
        if (bodySize != kHandlingBytes) return DECODE_BAD_SIZE;
        if (!GetHandling(body, &packet.handling)) return DECODE_BAD_VALUE;
        break;
    case PACKET_KEYS: {
        const uint8_t count = body[8];
        // Tested before the loop so that the count can never run past the keys array. Zero passes,
        // as a packet without keys still acknowledges.
        if (count > NET_MAX_KEYS_PER_PACKET) return DECODE_BAD_VALUE;
        // The size must match exactly: a count of 3 needs a body of 12 bytes, and a spare byte is
        // refused too.
        if (bodySize != 9u + count) return DECODE_BAD_SIZE;
        packet.keys.firstFrame = Get32(body);
        packet.keys.received = Get32(body + 4);
        packet.keys.count = count;
        // The run's frames must not wrap around the counter.
        if (packet.keys.firstFrame > UINT32_MAX - count) return DECODE_BAD_VALUE;
        for (uint8_t i = 0; i < count; ++i) {
            const uint8_t keys = body[9 + i];
            // A bit above the five moves is refused: 0x1F passes, 0x20 does not.
            if (keys & ~NET_KEY_BITS) return DECODE_BAD_VALUE;
            packet.keys.keys[i] = keys;
        }
        break;
    }
    case PACKET_CHECKSUM:
        if (bodySize != 8) return DECODE_BAD_SIZE;
        packet.checksum = {Get32(body), Get32(body + 4)};
        break;
    case PACKET_PAUSE:
    case PACKET_CONTINUE:
    case PACKET_LEAVE:
        if (bodySize != 1) return DECODE_BAD_SIZE;
        // A leave reason may go up to LEAVE_LAST; the pause and continue answers are 0 or 1.
        if (packet.kind == PACKET_LEAVE ? body[0] > LEAVE_LAST : body[0] > 1) return DECODE_BAD_VALUE;
        if (packet.kind == PACKET_PAUSE)
            packet.paused = body[0];
        else if (packet.kind == PACKET_LEAVE)
            packet.leave = body[0];
        else
            packet.goOn = body[0];
        break;
    case PACKET_NAME:
        // The length is bounded before it drives the copy. An empty name is accepted.
        if (body[0] > 1 || body[1] > NET_LONGEST_NAME_BYTES) return DECODE_BAD_VALUE;
        if (bodySize != 2u + body[1]) return DECODE_BAD_SIZE;
        packet.name.side = body[0];
        packet.name.length = body[1];
        for (uint8_t i = 0; i < body[1]; ++i) packet.name.text[i] = static_cast<char>(body[2 + i]);
        break;
    case PACKET_FRAMES: {
        const uint8_t count = body[4];
        // Unlike a player's keys, a run for watchers must hold at least one frame.
        if (count == 0 || count > NET_MAX_KEYS_PER_PACKET) return DECODE_BAD_VALUE;
        if (bodySize != 5u + 2u * count) return DECODE_BAD_SIZE;
        packet.frames.firstFrame = Get32(body);
        packet.frames.count = count;
        if (packet.frames.firstFrame > UINT32_MAX - count) return DECODE_BAD_VALUE;
        for (uint8_t i = 0; i < count; ++i) {
            for (int side = 0; side < 2; ++side) {
                // With i = 1 and side = 1 this reads body[8], the right board's second frame,
                // mirroring the encoder's alternation.
                const uint8_t keys = body[5 + 2 * i + side];
                if (keys & ~NET_KEY_BITS) return DECODE_BAD_VALUE;
                packet.frames.keys[side][i] = keys;
            }
        }
        break;
    }
    case PACKET_WATCHED:
        if (bodySize != 4) return DECODE_BAD_SIZE;
        packet.watched = Get32(body);
        break;
    case PACKET_AGAIN:
        if (bodySize != 1) return DECODE_BAD_SIZE;
        if (body[0] > 1) return DECODE_BAD_VALUE;
        packet.again = body[0];
        break;
    case PACKET_HELLO: {
        const uint8_t length = body[2];
        if (length == 0 || length > NET_LONGEST_VERSION_BYTES) return DECODE_BAD_VALUE;
        if (bodySize != 3u + length) return DECODE_BAD_SIZE;
        // Low byte first, as the encoder writes it: 02 01 gives 0x0102.
        packet.hello.rules = static_cast<uint16_t>(body[0] | body[1] << 8);
        packet.hello.length = length;
        for (uint8_t i = 0; i < length; ++i) {
            // It is shown in a message: printable characters only.
            if (body[3 + i] < 0x20 || body[3 + i] > 0x7E) return DECODE_BAD_VALUE;
            packet.hello.version[i] = static_cast<char>(body[3 + i]);
        }
        break;
    }
    }
    *out = packet;
    return DECODE_OK;
}

const char *DecodeResultName(ENUM_DECODE result) {
    switch (result) {
    case DECODE_OK: return "accepted";
    case DECODE_BAD_HEADER: return "not ours";
    case DECODE_BAD_VERSION: return "another protocol version";
    case DECODE_BAD_KIND: return "unknown kind";
    case DECODE_BAD_SIZE: return "bad size";
    case DECODE_BAD_VALUE: return "value out of range";
    }
    // For a value outside the enum, so the caller still gets a printable string.
    return "?";
}

namespace {
constexpr uint32_t kHelloLetters = 0x5A4E0000u; // "ZN"
}

// Letters in the top 16 bits, the reason in the next 8, the version in the lowest 8: HELLO_BUSY
// under version 3 gives 0x5A4E0103.
uint32_t NetHelloWord(ENUM_HELLO why) { return kHelloLetters | static_cast<uint32_t>(why) << 8 | NET_PROTOCOL_VERSION; }
// Compares the letters alone, so a machine with another protocol version is still recognised and
// its version can be read.
bool NetHelloIsOurs(uint32_t word) { return (word & 0xFFFF0000u) == kHelloLetters; }
// The byte is cast unchecked, so a word from elsewhere may give a reason that has no name in the
// enum.
ENUM_HELLO NetHelloReason(uint32_t word) { return static_cast<ENUM_HELLO>((word >> 8) & 0xFFu); }
uint8_t NetHelloVersion(uint32_t word) { return static_cast<uint8_t>(word & 0xFFu); }
