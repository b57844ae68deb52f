#ifndef ZIMBREL_MATCH_ONLINE_PACKET_H
#define ZIMBREL_MATCH_ONLINE_PACKET_H

// The messages two machines exchange during an online match, and their bytes.
// Every packet starts with the two letters "ZN", the protocol version and its kind;
// integers are little-endian. The decoder trusts nothing: a packet whose size, kind
// or values are not exactly those of its kind is refused with the reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "match/rules/handling.h"

// 3: the wells' checksum is the whole rule state's hash; each machine's hello names its
// rules and game versions.
constexpr uint8_t NET_PROTOCOL_VERSION = 3;
// The port a host listens on unless the player chooses another.
constexpr uint16_t NET_DEFAULT_PORT = 7447;
// One mask per frame and board: a bit per move, the board's five keys in order.
constexpr uint8_t NET_KEY_BITS = 0x1F;
// The longest input delay a host may choose, in frames.
constexpr uint8_t NET_MAX_INPUT_DELAY = 4;
// Most frames of keys one packet carries (the unacknowledged ones, resent until acknowledged).
constexpr int32_t NET_MAX_KEYS_PER_PACKET = 120;

enum ENUM_PACKET : uint8_t {
    PACKET_START = 1,    // the host's choices that decide the match
    PACKET_KEYS = 2,     // a run of the sender's key masks, and what it has received
    PACKET_CHECKSUM = 3, // the sum of both wells after a frame
    PACKET_PAUSE = 4,    // the sender's player paused or resumed
    PACKET_LEAVE = 5,    // the sender leaves the match
    PACKET_CONTINUE = 6, // the sender's answer to the continue prompt
    PACKET_HANDLING = 7, // the joiner's handling, sent once connected, before the start
    // Between a host and the machines watching its match:
    PACKET_WATCH_START = 8, // the match's start, to a watcher (its frames follow from frame 0)
    PACKET_NAME = 9,        // a player's name: each player sends its own, the host both to watchers
    PACKET_FRAMES = 10,     // a run of final frames, both boards' keys, to watchers
    PACKET_WATCHED = 11,    // a watcher's frames received so far
    PACKET_AGAIN = 12,      // after a set nobody went on from: 1 the sender plays again, 0 goes to the menu
    // Each machine's first packet, player or watcher, taken by the link itself:
    PACKET_HELLO = 13, // the sender's rules version and game version
};
constexpr uint8_t NET_LAST_PACKET_KIND = PACKET_HELLO;

enum ENUM_LEAVE : uint8_t {
    LEAVE_ESCAPE = 0,   // the player went back to the menu
    LEAVE_CLOSED = 1,   // the window was closed
    LEAVE_MISMATCH = 2, // the two machines' wells differed
    LEAVE_DECLINED = 3, // the player declined the continue prompt
    LEAVE_LAST = LEAVE_DECLINED,
};

enum ENUM_DECODE {
    DECODE_OK = 0,
    DECODE_BAD_HEADER, // too short for a header, or not our letters
    DECODE_BAD_VERSION,
    DECODE_BAD_KIND,
    DECODE_BAD_SIZE,  // the size does not match the kind (or the run it announces)
    DECODE_BAD_VALUE, // a field outside its range (an impossible key, an unknown mode)
};

// How one player's pair answers the keys (sHandling, in bytes).
struct sNetHandling {
    uint8_t repeatDelay; // frames a sideways key is held before the pair moves on, LIMIT_REPEAT_DELAY
    uint8_t wallKick;    // 0 or 1
    uint8_t quickStep;   // 0 or 1
    uint8_t stepFrames;  // 1 to 6
};

struct sNetStart {
    uint32_t seed;      // every random draw of the match follows from it
    uint8_t gameMode;   // the menu's numbering: 0 blob, 1 animals-and-food, 2 water
    uint8_t difficulty; // LIMIT_DIFFICULTY
    uint8_t moxelMoxel; // group sizes, LIMIT_GROUP
    uint8_t moxelWater;
    uint8_t skin;             // the scenery, 0 to 5
    sNetHandling handling[2]; // the left well's (the host's), the right well's (the joiner's)
    uint8_t inputDelay;       // frames between a key read and the frame it steers, 0 to NET_MAX_INPUT_DELAY
};

// Sent every frame, also with no keys (count 0), as acknowledgement and heartbeat.
struct sNetKeys {
    uint32_t firstFrame; // frame of keys[0]
    uint32_t received;   // frames of the receiver's keys the sender holds, all of them up to this one
    uint8_t count;
    uint8_t keys[NET_MAX_KEYS_PER_PACKET];
};

// A player's name as it travels; the screen keeps only what its text can show.
constexpr uint8_t NET_LONGEST_NAME_BYTES = 64;
struct sNetName {
    uint8_t side; // 0 the left well's player (the host), 1 the right one's
    uint8_t length;
    char text[NET_LONGEST_NAME_BYTES];
};

// A game's version as it travels: "1.1.0", printable ASCII only.
constexpr uint8_t NET_LONGEST_VERSION_BYTES = 24;
struct sNetHello {
    uint16_t rules; // RULES_VERSION
    uint8_t length;
    char version[NET_LONGEST_VERSION_BYTES];
};

struct sNetFrames {
    uint32_t firstFrame;
    uint8_t count; // 1 to NET_MAX_KEYS_PER_PACKET
    uint8_t keys[2][NET_MAX_KEYS_PER_PACKET];
};

struct sNetChecksum {
    uint32_t frame;
    uint32_t sum;
};

struct sNetPacket {
    ENUM_PACKET kind;
    union {
        sNetStart start;
        sNetKeys keys;
        sNetChecksum checksum;
        uint8_t paused;        // PACKET_PAUSE: 1 paused, 0 resumed
        uint8_t leave;         // PACKET_LEAVE: an ENUM_LEAVE
        uint8_t goOn;          // PACKET_CONTINUE: 1 the player goes on, 0 declines
        sNetHandling handling; // PACKET_HANDLING
        sNetName name;
        sNetFrames frames;
        uint32_t watched; // PACKET_WATCHED
        uint8_t again;    // PACKET_AGAIN
        sNetHello hello;
    };
};

// A player's handling as the packets carry it, and back; a repeat delay past
// LIMIT_REPEAT_DELAY (which no controls file gives) is sent as its highest.
sNetHandling NetHandling(const sHandling &handling);
sHandling HandlingFromNet(const sNetHandling &handling);
std::vector<uint8_t> EncodePacket(const sNetPacket &packet);
// A PACKET_NAME of a side's player, cut to what a packet carries.
sNetPacket NetNamePacket(int side, const std::string &name);
// This game's PACKET_HELLO: its rules version and its version.
sNetPacket NetHelloPacket();
// Why a machine whose hello this is cannot play with this one ("" when it can): other
// rules, both games' versions and rules versions named. The game version alone may differ.
std::string NetHelloMismatch(const sNetHello &theirs);
ENUM_DECODE DecodePacket(const uint8_t *data, size_t size, sNetPacket *out);
// A short English name of a refusal, for the drop counters and messages.
const char *DecodeResultName(ENUM_DECODE result);

// The 32 bits a joining machine sends with its connection request, and each side with
// its goodbye or refusal: the game's letters, why, and the protocol version, so each
// can name the other's version.
// A host whose match has a player takes further machines as watchers, as many as it
// allows (HELLO_FULL beyond); a watcher it drops is told why.
enum ENUM_HELLO : uint8_t {
    HELLO_PLAIN = 0,
    HELLO_BUSY = 1,
    HELLO_WRONG_VERSION = 2,
    HELLO_FULL = 3,
    HELLO_TOO_SLOW = 4,
    HELLO_MISBEHAVED = 5,
    HELLO_FLOODED = 6,     // the other player's machine sent far more than a match does
    HELLO_OTHER_RULES = 7, // its PACKET_HELLO named other rules
};
uint32_t NetHelloWord(ENUM_HELLO why = HELLO_PLAIN);
bool NetHelloIsOurs(uint32_t word);
ENUM_HELLO NetHelloReason(uint32_t word);
uint8_t NetHelloVersion(uint32_t word);

#endif
