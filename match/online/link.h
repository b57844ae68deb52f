#ifndef ZIMBREL_MATCH_ONLINE_LINK_H
#define ZIMBREL_MATCH_ONLINE_LINK_H

// The connection between two machines, over ENet (UDP). One machine hosts: it listens
// on a port and takes the first machine of the same game and protocol that joins; the
// other joins by address and port. A thread of the link's own keeps the connection
// serviced while the game's screens block (transitions, the continue prompt), so the
// game only posts and collects packets. The link ends when either side leaves, on 5
// seconds of silence, or on a failed join (no answer within 5 seconds, a name that
// does not resolve, a refusal).
//
// Silence is counted from our own sign of life that the other machine last answered:
// each side's heartbeat carries its clock and the last clock it heard from the other.
// Packets that waited in the socket while this machine was stopped or asleep answer
// only what it sent before, so a machine that wakes up after the other gave up says so
// at once. The clock is CLOCK_BOOTTIME, which runs on through a suspend.
//
// ENet 1.3 addresses IPv4 only (its address holds a 32-bit host): IPv6 machines reach it
// through a bridge of loopback sockets (bridge.h). An IPv6 address is joined by its
// literal ("[::1]:7447"); names are looked up for IPv4.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "match/online/bridge.h"

struct _ENetHost;
struct _ENetPeer;

enum ENUM_LINKSTATE {
    LINK_IDLE = 0,
    LINK_LISTENING,  // hosting, nobody joined yet
    LINK_CONNECTING, // joining, no answer yet
    LINK_CONNECTED,
    LINK_CLOSED, // over; message() says why
};

// Silence, in milliseconds, after which a connection counts as lost, and the longest a
// join waits for an answer.
constexpr uint32_t NET_SILENCE_MS = 5000;
// Watchers a host takes unless its settings say otherwise, and the most they may say.
constexpr size_t NET_DEFAULT_WATCHERS = 8;
constexpr size_t NET_MOST_WATCHERS = 16;
// The machines a host keeps at once: its player, the most watchers, and room for the
// refusals of a few more who try to join meanwhile.
constexpr size_t NET_HOST_PEERS = 1 + NET_MOST_WATCHERS + 3;
// A watcher sends an acknowledgement now and then; more packets than this a second is a flood.
constexpr uint32_t NET_WATCHER_PACKETS_PER_SECOND = 60;

// A player's game sends a packet of keys a frame and a few more a second (a test's
// machines, playing faster, up to one a millisecond): past this many packets a second,
// or this many waiting for the game, the other machine floods, and the link drops it
// (the match ends with a message on both).
constexpr uint32_t NET_PLAYER_PACKETS_PER_SECOND = 5000;
constexpr size_t NET_MOST_WAITING_PACKETS = 4096;
// A host resets a machine that has not finished joining (or taken its refusal) within
// this time, and always keeps a place free for the next that joins.
constexpr uint32_t NET_HALF_OPEN_MS = 3000;

// How the connection fares, for the match's screen.
struct sLinkHealth {
    uint32_t roundTripMs; // the network library's mean
    uint32_t lossPercent; // of the packets it resends until they arrive
    uint32_t silenceMs;   // since the last sign of life that answered ours
};

// Milliseconds on CLOCK_BOOTTIME.
uint32_t BootClockMs();

class CNetLink {
public:
    CNetLink();
    ~CNetLink();
    CNetLink(const CNetLink &) = delete;
    CNetLink &operator=(const CNetLink &) = delete;

    // Listens on the port (0: any free one, see port()) of every IPv4 address, and
    // answers local games probes (see probe.h). False with *error when the port is taken.
    // Once it has its player it takes up to `watchers` more machines as watchers.
    bool host(uint16_t port, std::string *error, size_t watchers = 0);
    // Starts joining "address" or "address:port" (the port defaults to defaultPort).
    // False with *error at once for an address that cannot be one; the rest
    // (resolving, the answer) happens on the link's thread.
    bool join(const std::string &address, uint16_t defaultPort, std::string *error);

    ENUM_LINKSTATE state();
    // Why the link closed or a join failed, for the player; empty otherwise.
    std::string message();
    // The last refused join to this host (another game or version), for the waiting screen.
    std::string refusal();
    uint16_t port() const { return _port; }
    // "address:port" of the other machine once connected.
    std::string peerName();

    // Queues a packet to the other machine. Reliable packets arrive once and in order;
    // the others may be lost, doubled or reordered.
    void send(const std::vector<uint8_t> &bytes, bool reliable);
    // The next packet received, if any.
    bool receive(std::vector<uint8_t> *bytes);
    // Leaves: whatever was queued is sent, then the other machine is told goodbye.
    void close();
    // Bytes sent and received on the wire so far, ENet's headers and acknowledgements included.
    void traffic(uint64_t *sent, uint64_t *received);
    sLinkHealth health();

    // The host's watchers, each known by a number of its own (never 0). Packets to one
    // (0: to all) are reliable; what each sends is the host's to judge.
    std::vector<uint32_t> newWatchers();
    std::vector<uint32_t> goneWatchers();
    void sendToWatcher(uint32_t id, const std::vector<uint8_t> &bytes);
    bool receiveFromWatcher(uint32_t *id, std::vector<uint8_t> *bytes);
    // Ends a watcher's connection at once, telling it why.
    void dropWatcher(uint32_t id, uint8_t why);
    size_t watcherCount();
    // For the tests: the link's thread stops for ms, as if the machine were stopped.
    void stopForTest(uint32_t ms);

private:
    struct sOutgoing {
        std::vector<uint8_t> bytes;
        bool reliable;
    };
    struct sWatcherPacket {
        uint32_t id;
        std::vector<uint8_t> bytes;
    };
    struct sWatcher {
        _ENetPeer *peer;
        uint32_t id;
        uint32_t theirClock;
        uint32_t windowStart; // the flood count's second
        uint32_t packetsInWindow;
    };
    void takeWatcher(_ENetPeer *peer);
    // A packet from the other player: counted, and its flood ends the link.
    void takeFromPlayer(const struct _ENetPacket *packet, bool beat);
    // Resets machines that have been joining (or refused) too long, and the oldest of
    // them when no place is free.
    void cutHalfOpen();
    sWatcher *watcherOf(const _ENetPeer *peer);
    void serviceWatchers();

    enum ENUM_LOOKUP { LOOKUP_FOUND, LOOKUP_UNKNOWN, LOOKUP_SLOW, LOOKUP_STOPPED };
    // The joined name's IPv4 address, waiting no longer than the join may.
    ENUM_LOOKUP lookUp(uint32_t *host);
    void run();
    void serviceOnce(uint32_t waitMs);
    std::string nameOf(const struct _ENetAddress &address) const;
    void fail(const std::string &why);

    std::thread _thread;
    std::mutex _lock;
    bool _stop = false;
    bool _closing = false;
    // Why this side ends the link itself, when the other plays by other rules: the
    // goodbye says so, and the message names both versions.
    std::string _otherRules;
    ENUM_LINKSTATE _state = LINK_IDLE;
    std::string _message;
    std::string _refusal;
    std::string _peerName;
    std::deque<sOutgoing> _outgoing;
    std::deque<std::vector<uint8_t>> _incoming;
    uint64_t _sent = 0;
    uint64_t _received = 0;

    // Owned by the thread once it runs.
    _ENetHost *_host = nullptr;
    _ENetPeer *_peer = nullptr;
    bool _hosting = false;
    std::string _joinName;
    uint16_t _joinPort = 0;
    uint16_t _port = 0;
    uint32_t _joinStarted = 0;
    CIpv6Bridge _bridge;
    uint16_t _bridgePort = 0; // joining an IPv6 machine: the loopback port that stands for it
    std::string _joinShown;   // the joined address as the player reads it
    uint32_t _heardBack = 0;  // our clock in the last heartbeat the other machine answered
    uint32_t _theirClock = 0; // the other machine's clock in its last heartbeat
    uint32_t _lastBeat = 0;   // the last sign of life sent
    bool _heardAnything = false;
    sLinkHealth _health{};
    uint32_t _stopForTestMs = 0;
    uint32_t _windowStart = 0; // the player's flood count: its second, and packets in it
    uint32_t _packetsInWindow = 0;
    std::vector<uint32_t> _halfOpenSince; // by the host's peer: when first seen joining, 0: not

    // Watchers: the thread's list, and what passes between it and the game.
    size_t _watchersAllowed = 0;
    uint32_t _nextWatcher = 1;
    std::vector<sWatcher> _watchers;
    std::vector<uint32_t> _joined, _gone;
    std::deque<sWatcherPacket> _toWatchers, _fromWatchers;
    std::vector<std::pair<uint32_t, uint8_t>> _drops;
    size_t _watcherCount = 0;
};

// Splits "address", "address:port" or "[address]:port"; false for an empty address or
// a port outside 1 to 65535. *ipv6 tells an IPv6 literal.
bool SplitAddress(const std::string &text, uint16_t defaultPort, std::string *address, uint16_t *port, bool *ipv6);

#endif
