/*
 * Runs one match's network link over ENet: a host takes one player and, up to its allowance, some
 * watchers, and a joiner connects to one host. Either start fills in the link's fields, then
 * launches a thread that alone works the ENet host, its peers and the IPv6 bridge for as long as
 * it runs. The game's calls meet that thread only through queues, flags and copied values under
 * _lock, so none of them waits for the network. Packets queued by the game leave on the thread's
 * next pass, and arriving ones wait in a queue until the game collects them. Closing is a request:
 * the thread says goodbye first, and the state changes after that.
 */
#include "match/online/link.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "match/online/packet.h"
#include "match/online/probe.h"

namespace {

constexpr enet_uint8 kReliableChannel = 0;
// Packets here go out unsequenced, so a lost one never holds back the next; a channel of their own
// keeps them apart from the reliable ones, which ENet delivers in order.
constexpr enet_uint8 kFastChannel = 1;
// The link's own heartbeats: the sender's clock and the last clock it heard, 32 bits each.
constexpr enet_uint8 kBeatChannel = 2;
// Both ends open the same number, since ENet refuses a send on a channel the connection does not
// have.
constexpr size_t kChannels = 3;
constexpr size_t kBeatSize = 8;
// How long the thread waits for the network in one pass, and how long a goodbye may take.
constexpr enet_uint32 kServiceMs = 2;
constexpr enet_uint32 kGoodbyeMs = 1000;
// At most five beats a second; they count towards the packet limit the receiver keeps for the
// player or for a watcher.
constexpr enet_uint32 kHeartbeatMs = 200;

// Each machine's first packet names its rules and game versions; the other checks it.
void SendHello(ENetPeer *peer) {
    const std::vector<uint8_t> bytes = EncodePacket(NetHelloPacket());
    ENetPacket *packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns a packet only once enet_peer_send has accepted it; after a failure it is still
    // ours and must be destroyed here. Every send in the link follows this rule.
    if (packet && enet_peer_send(peer, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
}

// Whether a packet is a hello, which the link takes itself; *mismatch says why the
// sender cannot play with this game ("" when it can, or the hello is damaged).
bool TakeHello(const ENetPacket *packet, std::string *mismatch) {
    // The length check comes first because bytes 2 and 3, the version and the packet's kind, are
    // read before anything is decoded.
    if (packet->dataLength < 4 || packet->data[3] != PACKET_HELLO) return false;
    sNetPacket hello;
    const bool ok = DecodePacket(packet->data, packet->dataLength, &hello) == DECODE_OK;
    *mismatch = ok ? NetHelloMismatch(hello.hello) : "";
    // A damaged hello that bears our version is still taken, so it never reaches the game as a
    // match packet; its mismatch stays empty and the match goes on.
    return ok || packet->data[2] == NET_PROTOCOL_VERSION;
}

// Several links may be made in one run of the program, but ENet is started once, and its shutdown
// is registered only if the start succeeded.
void StartEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

std::string Dotted(const ENetAddress &address) {
    char text[64] = "?";
    enet_address_get_host_ip(&address, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.port);
}

std::string MachineName() {
    char name[256] = {};
    // One byte is held back because gethostname may leave a cut name without its final zero; the
    // array's zeroes then end it.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

// Local games probes reach the host's own port; ENet hands every datagram it
// receives to this hook first, and a probe never goes further.
int ENET_CALLBACK AnswerProbes(ENetHost *host, ENetEvent *) {
    // Returning 0 lets ENet treat the datagram as its own; 1 tells it the datagram is dealt with.
    // A question over the budget also returns 1, so it gets no answer yet still does not reach
    // ENet's protocol.
    if (!IsProbeQuestion(host->receivedData, host->receivedDataLength)) return 0;
    // One game hosts at a time; a question past the budget is passed over.
    static CProbeBudget budget;
    if (!budget.take(enet_time_get())) return 1;
    static const std::string name = MachineName();
    const std::vector<uint8_t> answer = ProbeAnswer(host->address.port, host->connectedPeers > 0, name);
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t *>(answer.data());
    buffer.dataLength = answer.size();
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
}

// The library drops unreliable packets when the round trip varies, to spare a slow line;
// ours are a few bytes a frame, and a heartbeat or keys dropped cost more than they save.
void KeepEveryPacket(ENetPeer *peer) { enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0); }

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01. Get32
// reads the same order back.
void Put32(uint8_t *p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t *p) {
    // Each byte is widened before its shift: a top byte of 128 or more, shifted by 24 as a plain
    // int, would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

// CLOCK_BOOTTIME goes on counting while the machine is suspended, so a machine that wakes up sees
// the whole silence. 12.345678 s gives 12345. The 32 bits wrap after about 49.7 days, so callers
// must compare two readings by their difference, never by size.
uint32_t BootClockMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

bool SplitAddress(const std::string &text, uint16_t defaultPort, std::string *address, uint16_t *port, bool *ipv6) {
    std::string host = text;
    std::string portText;
    *ipv6 = false;
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) return false;
        // After the bracket only a colon and a port may follow: "[::1]5000" and "[::1]:" are both
        // refused.
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') return false;
            portText = host.substr(close + 2);
            if (portText.empty()) return false;
        }
        // For "[::1]" the closing bracket is at 4, so three characters from 1 on give "::1". The
        // port was cut out above because this replaces the text it is read from.
        host = host.substr(1, close - 1);
        *ipv6 = true;
    } else {
        const size_t colon = host.find(':');
        // A second colon is what tells IPv6 from "name:port": "fe80::1" has two, so its last part
        // is not mistaken for a port.
        if (colon != std::string::npos && host.find(':', colon + 1) != std::string::npos) {
            *ipv6 = true; // a bare IPv6 literal carries no port
        } else if (colon != std::string::npos) {
            portText = host.substr(colon + 1);
            host = host.substr(0, colon);
            if (portText.empty()) return false;
        }
    }
    if (host.empty()) return false;
    uint32_t value = defaultPort;
    if (!portText.empty()) {
        // Five digits reach 99999 at most, which cannot overflow the sum; the range check below
        // then refuses 65536 and up, and also 0.
        if (portText.size() > 5) return false;
        value = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
    }
    if (value == 0 || value > 65535) return false;
    *address = host;
    *port = static_cast<uint16_t>(value);
    return true;
}

CNetLink::CNetLink() { StartEnet(); }

// The flag is set in a block of its own because the thread needs _lock to see it; joining with the
// lock held would never end. The host is destroyed only after the join, since the thread uses it
// without a lock. The wait can include the goodbye, about a second.
CNetLink::~CNetLink() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stop = true;
    }
    if (_thread.joinable()) _thread.join();
    if (_host) enet_host_destroy(_host);
}

bool CNetLink::host(uint16_t port, std::string *error, size_t watchers) {
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    _watchersAllowed = std::min(watchers, NET_MOST_WATCHERS);
    _host = enet_host_create(&address, NET_HOST_PEERS, kChannels, 0, 0);
    if (!_host) {
        *error = "Port " + std::to_string(port) + " is taken: another program (or game) uses it.";
        return false;
    }
    _host->intercept = AnswerProbes;
    ENetAddress bound;
    // With port 0 the system picks a free one, so the socket is asked which it got; the requested
    // number stands in if it cannot tell. The probes' answers and the bridge both use the result.
    _port = enet_socket_get_address(_host->socket, &bound) == 0 ? bound.port : port;
    _host->address.port = _port;
    // Without IPv6 on this machine only IPv4 machines can join.
    _bridge.listen(_port);
    // These are set before the thread exists, so they need no lock here; from the next line on
    // _state is shared.
    _hosting = true;
    _state = LINK_LISTENING;
    _thread = std::thread(&CNetLink::run, this);
    return true;
}

// True means only that the attempt has begun. Whether a host answered shows later in state(), and
// message() then gives the reason for a failure.
bool CNetLink::join(const std::string &text, uint16_t defaultPort, std::string *error) {
    std::string name;
    uint16_t port = 0;
    bool ipv6 = false;
    if (!SplitAddress(text, defaultPort, &name, &port, &ipv6)) {
        *error = "\"" + text + "\" is not an address (a name or 1.2.3.4, then :port if not " +
                 std::to_string(defaultPort) + ").";
        return false;
    }
    if (ipv6 && !_bridge.toMachine(name, port, &_bridgePort, error)) return false;
    // No address and a single peer: this host only calls out, and has room for the one machine it
    // joins.
    _host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!_host) {
        *error = "The network could not be opened.";
        return false;
    }
    _joinName = name;
    _joinPort = port;
    _joinShown = (ipv6 ? "[" + name + "]" : name) + ":" + std::to_string(port);
    _state = LINK_CONNECTING;
    // Taken before the thread starts, so that the name lookup and the connection share one time
    // limit: a lookup of 3 s leaves the host 3 s less to answer.
    _joinStarted = enet_time_get();
    _thread = std::thread(&CNetLink::run, this);
    return true;
}

ENUM_LINKSTATE CNetLink::state() {
    std::lock_guard<std::mutex> guard(_lock);
    return _state;
}

std::string CNetLink::message() {
    std::lock_guard<std::mutex> guard(_lock);
    return _message;
}

std::string CNetLink::refusal() {
    std::lock_guard<std::mutex> guard(_lock);
    return _refusal;
}

std::string CNetLink::peerName() {
    std::lock_guard<std::mutex> guard(_lock);
    return _peerName;
}

// Drops the packet without a word when the link is not connected or is closing. Because nothing is
// added once _closing is set, the thread can empty the queue and then say goodbye.
void CNetLink::send(const std::vector<uint8_t> &bytes, bool reliable) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_state == LINK_CONNECTED && !_closing) _outgoing.push_back({bytes, reliable});
}

// Does not look at the state: packets that came before the link closed can still be read, except
// after a flood, which empties the queue.
bool CNetLink::receive(std::vector<uint8_t> *bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_incoming.empty()) return false;
    *bytes = std::move(_incoming.front());
    _incoming.pop_front();
    return true;
}

void CNetLink::close() {
    std::lock_guard<std::mutex> guard(_lock);
    _closing = true;
}

void CNetLink::traffic(uint64_t *sent, uint64_t *received) {
    std::lock_guard<std::mutex> guard(_lock);
    *sent = _sent;
    *received = _received;
}

sLinkHealth CNetLink::health() {
    std::lock_guard<std::mutex> guard(_lock);
    return _health;
}

std::vector<uint32_t> CNetLink::newWatchers() {
    std::lock_guard<std::mutex> guard(_lock);
    // Hands over the list and leaves an empty one, so each id is reported once; goneWatchers()
    // does the same.
    return std::exchange(_joined, {});
}

std::vector<uint32_t> CNetLink::goneWatchers() {
    std::lock_guard<std::mutex> guard(_lock);
    return std::exchange(_gone, {});
}

// An id of 0 sends to every watcher present when the thread takes the packet up, not when this is
// called.
void CNetLink::sendToWatcher(uint32_t id, const std::vector<uint8_t> &bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    if (!_closing) _toWatchers.push_back({id, bytes});
}

bool CNetLink::receiveFromWatcher(uint32_t *id, std::vector<uint8_t> *bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_fromWatchers.empty()) return false;
    *id = _fromWatchers.front().id;
    *bytes = std::move(_fromWatchers.front().bytes);
    _fromWatchers.pop_front();
    return true;
}

void CNetLink::dropWatcher(uint32_t id, uint8_t why) {
    std::lock_guard<std::mutex> guard(_lock);
    _drops.push_back({id, why});
}

size_t CNetLink::watcherCount() {
    std::lock_guard<std::mutex> guard(_lock);
    // A copy kept for the game, because _watchers itself belongs to the thread and is changed
    // without the lock.
    return _watcherCount;
}

// The pointer leads into the vector, so it is good only until a watcher is added or removed.
CNetLink::sWatcher *CNetLink::watcherOf(const ENetPeer *peer) {
    for (sWatcher &w : _watchers)
        if (w.peer == peer) return &w;
    return nullptr;
}

void CNetLink::takeWatcher(ENetPeer *peer) {
    const uint32_t id = _nextWatcher++;
    _watchers.push_back({peer, id, 0, enet_time_get(), 0});
    // 0 keeps ENet's own limit on resends; with both times equal, a watcher that leaves reliable
    // data unacknowledged for NET_SILENCE_MS is dropped, which arrives as a disconnect event.
    enet_peer_timeout(peer, 0, NET_SILENCE_MS, NET_SILENCE_MS);
    KeepEveryPacket(peer);
    SendHello(peer);
    std::lock_guard<std::mutex> guard(_lock);
    _joined.push_back(id);
    _watcherCount = _watchers.size();
}

// Sends the game's packets to watchers and carries out its drops; called by the thread.
void CNetLink::serviceWatchers() {
    std::deque<sWatcherPacket> out;
    std::vector<std::pair<uint32_t, uint8_t>> drops;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Swapping empties the shared queues at once, so the ENet calls below run without the lock
        // and the game is not held up.
        out.swap(_toWatchers);
        drops.swap(_drops);
    }
    for (const sWatcherPacket &p : out) {
        for (const sWatcher &w : _watchers) {
            if (p.id != 0 && p.id != w.id) continue;
            ENetPacket *packet = enet_packet_create(p.bytes.data(), p.bytes.size(), ENET_PACKET_FLAG_RELIABLE);
            if (packet && enet_peer_send(w.peer, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
        }
    }
    // enet_peer_disconnect throws away what is still unsent to that watcher. It stays in _watchers
    // until its disconnect event, which is also what puts its id in goneWatchers().
    for (const auto &drop : drops) {
        for (const sWatcher &w : _watchers)
            if (w.id == drop.first) enet_peer_disconnect(w.peer, NetHelloWord(static_cast<ENUM_HELLO>(drop.second)));
    }
}

void CNetLink::takeFromPlayer(const ENetPacket *packet, bool beat) {
    const uint32_t now = enet_time_get();
    // Counts in fixed windows: with a start at 10000, a packet at 10999 still belongs to it and
    // one at 11000 opens the next. Heartbeats count here, but not towards the queue's limit below.
    if (now - _windowStart >= 1000) {
        _windowStart = now;
        _packetsInWindow = 0;
    }
    bool flood = ++_packetsInWindow > NET_PLAYER_PACKETS_PER_SECOND;
    {
        std::lock_guard<std::mutex> guard(_lock);
        flood = flood || (!beat && packet->dataLength > 0 && _incoming.size() >= NET_MOST_WAITING_PACKETS);
        if (!flood) return;
        // Nothing of what it sent is played: the match ends on both machines, never
        // on a frame the two do not share.
        std::deque<std::vector<uint8_t>>().swap(_incoming);
    }
    // This sends the word and resets the peer at once, with no disconnect event to follow, so
    // _peer is cleared and the reason set by hand. serviceOnce() then finds that the packet's
    // sender is no longer the player.
    enet_peer_disconnect_now(_peer, NetHelloWord(HELLO_FLOODED));
    _peer = nullptr;
    fail("The other machine sent far too much and was dropped.");
}

// Keeps places free for real joiners, by ENet slot: a peer that is neither the player nor a
// watcher may hold one for NET_HALF_OPEN_MS. Must run after the pass's events, or a machine just
// accepted would still count as half open.
void CNetLink::cutHalfOpen() {
    const uint32_t now = enet_time_get();
    // A slot's 0 means it is not being timed, which is why a clock reading of 0 is stored as 1
    // below.
    _halfOpenSince.resize(_host->peerCount, 0);
    size_t free = 0;
    ENetPeer *oldest = nullptr;
    for (size_t i = 0; i < _host->peerCount; ++i) {
        ENetPeer *p = &_host->peers[i];
        uint32_t &since = _halfOpenSince[i];
        if (p->state == ENET_PEER_STATE_DISCONNECTED) {
            since = 0;
            ++free;
            continue;
        }
        if (p == _peer || watcherOf(p)) {
            since = 0;
            continue;
        }
        // Every other peer is joining, or has been refused and not yet said goodbye.
        if (!since) since = now ? now : 1;
        if (now - since > NET_HALF_OPEN_MS) {
            enet_peer_reset(p);
            since = 0;
            ++free;
        } else if (!oldest || since < _halfOpenSince[static_cast<size_t>(oldest - _host->peers)]) {
            oldest = p;
        }
    }
    // The last place is never held by a machine that has not joined.
    if (free == 0 && oldest) {
        enet_peer_reset(oldest);
        _halfOpenSince[static_cast<size_t>(oldest - _host->peers)] = 0;
    }
}

void CNetLink::stopForTest(uint32_t ms) {
    std::lock_guard<std::mutex> guard(_lock);
    // Lasts for one pass: the thread sets it back to 0 as it reads it, then sleeps that long
    // without the lock.
    _stopForTestMs = ms;
}

void CNetLink::fail(const std::string &why) {
    std::lock_guard<std::mutex> guard(_lock);
    // The first reason stands. A later call, such as the goodbye's "You left the match.", does not
    // replace what really ended the link.
    if (_state != LINK_CLOSED) {
        _state = LINK_CLOSED;
        _message = why;
    }
}

namespace {

// A name being looked up on a thread of its own, which may outlive the link: a lookup
// can take longer than a join may wait, and cannot be stopped.
struct sLookup {
    std::mutex lock;
    bool done = false;
    bool found = false;
    enet_uint32 host = 0;
};

} // namespace

CNetLink::ENUM_LOOKUP CNetLink::lookUp(uint32_t *host) {
    auto lookup = std::make_shared<sLookup>();
    // The detached thread gets copies only, the name and a share of the result, and never touches
    // the link, which may be gone when the lookup returns. The last of the two to finish frees the
    // result.
    std::thread([lookup, name = _joinName] {
        ENetAddress address{};
        const bool found = enet_address_set_host(&address, name.c_str()) == 0;
        std::lock_guard<std::mutex> guard(lookup->lock);
        lookup->done = true;
        lookup->found = found;
        lookup->host = address.host;
    }).detach();
    while (enet_time_get() - _joinStarted < NET_SILENCE_MS) {
        {
            std::lock_guard<std::mutex> guard(lookup->lock);
            if (lookup->done) {
                *host = lookup->host;
                return lookup->found ? LOOKUP_FOUND : LOOKUP_UNKNOWN;
            }
        }
        {
            // Looked at every 2 ms, so leaving or destroying the link does not wait for a slow
            // name server.
            std::lock_guard<std::mutex> guard(_lock);
            if (_stop || _closing) return LOOKUP_STOPPED;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return LOOKUP_SLOW;
}

void CNetLink::run() {
    if (!_hosting) {
        ENetAddress address;
        // A bridge port means the host is an IPv6 machine: ENet then connects to this machine's
        // loopback, and the bridge carries the datagrams on.
        address.port = _bridgePort ? _bridgePort : _joinPort;
        const ENUM_LOOKUP found =
            _bridgePort ? (enet_address_set_host_ip(&address, "127.0.0.1"), LOOKUP_FOUND) : lookUp(&address.host);
        switch (found) {
        case LOOKUP_FOUND:
            // This only starts the connection; the answer comes as an event in serviceOnce(). The
            // word sent along is what the host reads to tell our game and its version.
            _peer = enet_host_connect(_host, &address, kChannels, NetHelloWord());
            if (!_peer) fail("The network could not be opened.");
            break;
        case LOOKUP_UNKNOWN: fail("No machine is called \"" + _joinName + "\"."); break;
        case LOOKUP_SLOW: fail("No answer for " + _joinName + " within 5 seconds."); break;
        case LOOKUP_STOPPED: fail("You left."); break;
        }
    }
    uint32_t goodbyeStarted = 0;
    for (;;) {
        bool stop, closing;
        std::string otherRules;
        ENUM_LINKSTATE state;
        uint32_t stopFor;
        {
            // One copy of the shared fields serves the whole pass, so the tests below agree with
            // each other although the game may call in between.
            std::lock_guard<std::mutex> guard(_lock);
            stop = _stop;
            closing = _closing;
            otherRules = _otherRules;
            state = _state;
            stopFor = _stopForTestMs;
            _stopForTestMs = 0;
        }
        if (stopFor) std::this_thread::sleep_for(std::chrono::milliseconds(stopFor));
        // With the player gone the host's watchers still hear how the match ended.
        if (state == LINK_CLOSED && !goodbyeStarted && _watchers.empty()) break;
        if ((stop || closing) && !goodbyeStarted) {
            const bool player = _peer && state == LINK_CONNECTED;
            if (!player && _watchers.empty()) break;
            serviceOnce(0); // the queued packets leave before the goodbye
            // Unlike a plain disconnect, the later form waits until the packets already queued
            // have gone out, so the match's last ones still arrive.
            if (player)
                enet_peer_disconnect_later(_peer, NetHelloWord(otherRules.empty() ? HELLO_PLAIN : HELLO_OTHER_RULES));
            for (const sWatcher &w : _watchers) enet_peer_disconnect_later(w.peer, NetHelloWord());
            goodbyeStarted = enet_time_get();
        }
        // Ends when everyone has confirmed, or after a second for those who do not; they are then
        // reset without waiting, as no event will come for them.
        if (goodbyeStarted && (enet_time_get() - goodbyeStarted > kGoodbyeMs || (!_peer && _watchers.empty()))) {
            if (_peer) enet_peer_reset(_peer);
            _peer = nullptr;
            for (const sWatcher &w : _watchers) enet_peer_reset(w.peer);
            _watchers.clear();
            fail(otherRules.empty() ? "You left the match." : otherRules);
            break;
        }
        serviceOnce(kServiceMs);
        const uint32_t now = enet_time_get();
        if (state == LINK_CONNECTING && now - _joinStarted > NET_SILENCE_MS) {
            if (_peer) enet_peer_reset(_peer);
            _peer = nullptr;
            fail("No game answered at " + _joinShown + " within 5 seconds.");
        } else if (state == LINK_CONNECTED && _peer && !goodbyeStarted &&
                   static_cast<int32_t>(BootClockMs() - _heardBack) > static_cast<int32_t>(NET_SILENCE_MS)) {
            enet_peer_reset(_peer);
            _peer = nullptr;
            fail("The other machine stopped answering (nothing for 5 seconds).");
        }
    }
    enet_host_flush(_host);
}

std::string CNetLink::nameOf(const ENetAddress &address) const {
    // A loopback sender may be the bridge speaking for an IPv6 machine, so the bridge is asked who
    // is behind that port; if it names nobody, the plain address is shown.
    const std::string behind = address.host == htonl(INADDR_LOOPBACK) ? _bridge.machineBehind(address.port) : "";
    return behind.empty() ? Dotted(address) : behind;
}

// One pass: queued packets, heartbeats, watchers, then ENet's events, and last the figures the
// game may read. Only the wait for the first event can take waitMs.
void CNetLink::serviceOnce(uint32_t waitMs) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        while (!_outgoing.empty() && _peer && _state == LINK_CONNECTED) {
            const sOutgoing &out = _outgoing.front();
            ENetPacket *packet =
                enet_packet_create(out.bytes.data(), out.bytes.size(),
                                   out.reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
            if (packet && enet_peer_send(_peer, out.reliable ? kReliableChannel : kFastChannel, packet) != 0)
                enet_packet_destroy(packet);
            _outgoing.pop_front();
        }
    }
    // A sign of life, also while the game sends nothing (its screens between rounds).
    if (_peer && _state == LINK_CONNECTED && enet_time_get() - _lastBeat >= kHeartbeatMs) {
        _lastBeat = enet_time_get();
        uint8_t bytes[kBeatSize];
        Put32(bytes, BootClockMs());
        // The other machine gets its own clock back. If we send 10000 and it returns 10000 when
        // our clock shows 10230, our packet arrived and so did its answer: _heardBack becomes
        // 10000, and a line dead in either direction lets the silence grow.
        Put32(bytes + 4, _theirClock);
        ENetPacket *beat = enet_packet_create(bytes, sizeof bytes, ENET_PACKET_FLAG_UNSEQUENCED);
        if (beat && enet_peer_send(_peer, kBeatChannel, beat) != 0) enet_packet_destroy(beat);
        for (const sWatcher &w : _watchers) {
            // Only the echoed half differs between watchers. The buffer can be used again because
            // enet_packet_create copied it.
            Put32(bytes + 4, w.theirClock);
            beat = enet_packet_create(bytes, sizeof bytes, ENET_PACKET_FLAG_UNSEQUENCED);
            if (beat && enet_peer_send(w.peer, kBeatChannel, beat) != 0) enet_packet_destroy(beat);
        }
    }
    serviceWatchers();
    _bridge.pump(enet_time_get());
    ENetEvent event;
    std::string mismatch;
    int result = enet_host_service(_host, &event, waitMs);
    while (result > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (_hosting) {
                // On a connect event the data is the word the joiner gave to enet_host_connect, so
                // a stranger or another version is known before any packet is read.
                const bool ours = NetHelloIsOurs(event.data);
                const bool sameVersion = NetHelloVersion(event.data) == NET_PROTOCOL_VERSION;
                // With a player present, a fitting newcomer becomes a watcher while there is room.
                // Without one it falls through the refusals and becomes the player.
                if (_peer && ours && sameVersion && _watchers.size() < _watchersAllowed) {
                    takeWatcher(event.peer);
                    break;
                }
                if (_peer || !ours || !sameVersion) {
                    std::lock_guard<std::mutex> guard(_lock);
                    if (!ours)
                        _refusal = "Refused " + nameOf(event.peer->address) + ": it is not Zimbrel.";
                    else if (!sameVersion)
                        _refusal = "Refused " + nameOf(event.peer->address) + ": it speaks Zimbrel online version " +
                                   std::to_string(NetHelloVersion(event.data)) + ", this game version " +
                                   std::to_string(NET_PROTOCOL_VERSION) + ".";
                    // Our own word lets the other side name both versions.
                    const ENUM_HELLO why = !_peer ? HELLO_WRONG_VERSION : _watchersAllowed ? HELLO_FULL : HELLO_BUSY;
                    enet_peer_disconnect(event.peer, NetHelloWord(why));
                    break;
                }
            }
            _peer = event.peer;
            _lastBeat = enet_time_get();
            // Silence is counted from the connection on; the first echoed clock can only come a
            // round trip later.
            _heardBack = BootClockMs();
            enet_peer_timeout(_peer, 0, NET_SILENCE_MS, NET_SILENCE_MS);
            KeepEveryPacket(_peer);
            SendHello(_peer);
            {
                std::lock_guard<std::mutex> guard(_lock);
                _state = LINK_CONNECTED;
                _peerName = nameOf(_peer->address);
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // A flood drops the player: then nothing of the packet is taken below.
            if (_peer && event.peer == _peer) takeFromPlayer(event.packet, event.channelID == kBeatChannel);
            if (event.peer == _peer && event.channelID == kBeatChannel) {
                // Other lengths are passed over, since the two reads need all eight bytes.
                if (event.packet->dataLength == kBeatSize) {
                    _theirClock = Get32(event.packet->data);
                    // Our clock as the other machine last heard it; never one we have not reached.
                    const uint32_t answered = Get32(event.packet->data + 4);
                    const uint32_t now = BootClockMs();
                    // Beats are unsequenced and may arrive late: with _heardBack at 5000, an echo
                    // of 4800 gives -200 and is ignored. The signed differences also hold when the
                    // clock wraps.
                    if (answered != 0 && static_cast<int32_t>(answered - _heardBack) > 0 &&
                        static_cast<int32_t>(now - answered) >= 0)
                        _heardBack = answered;
                }
            } else if (event.peer == _peer && TakeHello(event.packet, &mismatch)) {
                // Two games of other rules would play two different matches: both end it,
                // each naming both versions.
                if (!mismatch.empty()) {
                    std::lock_guard<std::mutex> guard(_lock);
                    _otherRules = mismatch;
                    _closing = true;
                }
            } else if (event.peer == _peer && event.packet->dataLength > 0) {
                std::lock_guard<std::mutex> guard(_lock);
                _incoming.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                // Set by match packets only, not by beats or hellos; the disconnect below uses it
                // to tell a refused join from a match that broke off.
                _heardAnything = true;
            } else if (sWatcher *w = watcherOf(event.peer)) {
                const uint32_t now = enet_time_get();
                if (now - w->windowStart >= 1000) {
                    w->windowStart = now;
                    w->packetsInWindow = 0;
                }
                if (++w->packetsInWindow > NET_WATCHER_PACKETS_PER_SECOND) {
                    enet_peer_disconnect(w->peer, NetHelloWord(HELLO_MISBEHAVED));
                } else if (event.channelID == kBeatChannel) {
                    if (event.packet->dataLength == kBeatSize) w->theirClock = Get32(event.packet->data);
                } else if (TakeHello(event.packet, &mismatch)) {
                    // The watcher says so itself, from this game's hello.
                    if (!mismatch.empty()) enet_peer_disconnect(w->peer, NetHelloWord(HELLO_OTHER_RULES));
                } else {
                    std::lock_guard<std::mutex> guard(_lock);
                    _fromWatchers.push_back(
                        {w->id,
                         std::vector<uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength)});
                }
            }
            // A received packet belongs to the receiver, so it is freed here whichever branch took
            // it; the queues hold copies.
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (sWatcher *w = watcherOf(event.peer)) {
                // The id is read before the erase, which moves later watchers into this place; the
                // pointer's distance from the vector's start is the index to erase.
                const uint32_t id = w->id;
                _watchers.erase(_watchers.begin() + (w - _watchers.data()));
                std::lock_guard<std::mutex> guard(_lock);
                _gone.push_back(id);
                _watcherCount = _watchers.size();
            } else if (event.peer == _peer) {
                std::lock_guard<std::mutex> guard(_lock);
                _peer = nullptr;
                // A reason already given is kept. Otherwise the order below decides: our own
                // finding of other rules first, then a different version, which is named whatever
                // reason came with it, then the reasons themselves.
                if (_state != LINK_CLOSED) {
                    const bool joining = !_hosting && !_heardAnything;
                    _state = LINK_CLOSED;
                    if (!_otherRules.empty())
                        _message = _otherRules;
                    else if (NetHelloIsOurs(event.data) && NetHelloVersion(event.data) != NET_PROTOCOL_VERSION)
                        _message = "The host speaks Zimbrel online version " +
                                   std::to_string(NetHelloVersion(event.data)) + ", this game version " +
                                   std::to_string(NET_PROTOCOL_VERSION) + ".";
                    else if (NetHelloIsOurs(event.data) && NetHelloReason(event.data) == HELLO_BUSY)
                        _message = "The host already has a player.";
                    else if (NetHelloIsOurs(event.data) && NetHelloReason(event.data) == HELLO_FULL)
                        _message = "The host's match has all the watchers it takes.";
                    else if (NetHelloIsOurs(event.data) && NetHelloReason(event.data) == HELLO_TOO_SLOW)
                        _message = "The host stopped sending the match: this machine fell too far behind.";
                    else if (NetHelloIsOurs(event.data) && NetHelloReason(event.data) == HELLO_MISBEHAVED)
                        _message = "The host dropped this machine: it sent what a watcher does not send.";
                    else if (NetHelloIsOurs(event.data) && NetHelloReason(event.data) == HELLO_OTHER_RULES)
                        _message = "The other machine plays by other rules.";
                    else if (NetHelloIsOurs(event.data) && NetHelloReason(event.data) == HELLO_FLOODED)
                        _message = "The other machine stopped the match: this one sent too much.";
                    else if (_closing)
                        _message = "You left the match.";
                    else if (NetHelloIsOurs(event.data))
                        _message = "The other player left.";
                    else if (joining)
                        _message = "The machine at " + _joinName + " refused: it is not a Zimbrel host.";
                    else
                        _message = "The other machine stopped answering (nothing for 5 seconds).";
                }
            }
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
        // Takes only events ENet already has, without waiting, so one pass empties them all.
        result = enet_host_check_events(_host, &event);
    }
    if (_hosting) cutHalfOpen();
    // Pumped again after the events, so that what ENet has just sent through the loopback goes on
    // now instead of after the next pass starts.
    _bridge.pump(enet_time_get());
    std::lock_guard<std::mutex> guard(_lock);
    _sent = _host->totalSentData;
    _received = _host->totalReceivedData;
    if (_peer && _state == LINK_CONNECTED) {
        _health.roundTripMs = _peer->roundTripTime;
        // ENet gives the loss as a share of 65536: 3277 makes 5 percent, and 600 rounds down to 0.
        _health.lossPercent = static_cast<uint32_t>(uint64_t{_peer->packetLoss} * 100 / ENET_PEER_PACKET_LOSS_SCALE);
        // Includes the round trip and the gap between beats, so it is above zero on a healthy line
        // too. Once the link ends, health() keeps the last values.
        _health.silenceMs = BootClockMs() - _heardBack;
    }
}
