/*
 * Finds hosted games by sending one datagram and gathering the replies for a limited time. The
 * free functions build and parse the two datagrams without touching a socket; CGameProbe does the
 * sending and listening. start() opens the socket, sends the question and sets a deadline; poll(),
 * called repeatedly, reads what has come, skips repeats and closes the socket once the deadline
 * has passed. The list outlasts the socket, until the next start() empties it.
 */
#include "match/online/probe.h"

#include <enet/enet.h>

#include <cstdlib>
#include <cstring>

#include "match/online/packet.h"

namespace {

constexpr char kQuestion[] = "ZNPROBE";
constexpr char kAnswer[] = "ZNHERE";
// The terminating zero goes and a version byte comes: 7 letters + 1 = 8 bytes. An answer's fixed
// part is 6 letters, the version and two port bytes, 9 in all, so a full name makes 41.
constexpr size_t kQuestionSize = sizeof kQuestion - 1 + 1;
constexpr size_t kAnswerHeader = sizeof kAnswer - 1 + 3;
constexpr size_t kLongestName = 32;

bool Printable(char c) { return c >= 0x20 && c < 0x7F; }

} // namespace

std::vector<uint8_t> ProbeQuestion() {
    std::vector<uint8_t> out(kQuestion, kQuestion + sizeof kQuestion - 1);
    out.push_back(NET_PROTOCOL_VERSION);
    return out;
}

std::vector<uint8_t> ProbeAnswer(uint16_t port, const std::string &name) {
    std::vector<uint8_t> out(kAnswer, kAnswer + sizeof kAnswer - 1);
    out.push_back(NET_PROTOCOL_VERSION);
    out.push_back(static_cast<uint8_t>(port));
    out.push_back(static_cast<uint8_t>(port >> 8));
    // ReadProbeAnswer refuses a whole answer over one unprintable character, so such bytes are
    // replaced here.
    for (char c : name) {
        if (out.size() == kAnswerHeader + kLongestName) break;
        out.push_back(static_cast<uint8_t>(Printable(c) ? c : '?'));
    }
    return out;
}

bool IsProbeQuestion(const uint8_t *data, size_t size) {
    // Any version's question is answered, so an older game still lists this one.
    return data && size == kQuestionSize && std::memcmp(data, kQuestion, kQuestionSize - 1) == 0;
}

// The version is handed on without being compared, and an empty name passes. *out is written only
// on success.
bool ReadProbeAnswer(const uint8_t *data, size_t size, sFoundGame *out) {
    if (!data || size < kAnswerHeader || size > kAnswerHeader + kLongestName ||
        std::memcmp(data, kAnswer, sizeof kAnswer - 1) != 0)
        return false;
    const uint8_t *p = data + sizeof kAnswer - 1;
    sFoundGame game;
    game.version = p[0];
    game.port = static_cast<uint16_t>(p[1] | p[2] << 8);
    if (game.port == 0) return false;
    for (size_t i = kAnswerHeader; i < size; ++i) {
        if (!Printable(static_cast<char>(data[i]))) return false;
        game.name.push_back(static_cast<char>(data[i]));
    }
    *out = game;
    return true;
}

CGameProbe::~CGameProbe() { closeSocket(); }

// -1 stands for no socket, so a second call does nothing.
void CGameProbe::closeSocket() {
    if (_socket >= 0) enet_socket_destroy(_socket);
    _socket = -1;
}

bool CGameProbe::start(const char *broadcastAddress, uint16_t port, uint32_t listenMs) {
    closeSocket();
    _found.clear();
    if (enet_initialize() != 0) return false;
    ENetAddress to;
    if (enet_address_set_host_ip(&to, broadcastAddress) != 0) return false;
    to.port = port;
    _socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (_socket < 0) return false;
    // poll() runs inside a frame, so a receive with nothing waiting must return at once. Systems
    // refuse a broadcast send without the second option.
    enet_socket_set_option(_socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(_socket, ENET_SOCKOPT_BROADCAST, 1);
    const std::vector<uint8_t> question = ProbeQuestion();
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t *>(question.data());
    buffer.dataLength = question.size();
    if (enet_socket_send(_socket, &to, &buffer, 1) < 0) {
        closeSocket();
        return false;
    }
    _until = enet_time_get() + listenMs;
    return true;
}

bool CGameProbe::poll() {
    if (_socket < 0) return false;
    // Bounded: a flood of datagrams cannot hold a frame for long.
    for (int i = 0; i < 64; ++i) {
        uint8_t data[128];
        ENetBuffer buffer;
        buffer.data = data;
        buffer.dataLength = sizeof data;
        ENetAddress from;
        const int got = enet_socket_receive(_socket, &from, &buffer, 1);
        // Nothing waiting or a failed receive ends this call's reading, not the search.
        if (got <= 0) break;
        sFoundGame game;
        if (!ReadProbeAnswer(data, static_cast<size_t>(got), &game)) continue;
        char dotted[64] = "?";
        enet_address_get_host_ip(&from, dotted, sizeof dotted);
        game.address = dotted;
        bool known = false;
        // Address and port together identify a game, so two hosts on one machine both stay listed.
        for (const sFoundGame &g : _found) known = known || (g.address == game.address && g.port == game.port);
        if (!known) _found.push_back(game);
    }
    // The signed difference survives the 32-bit clock's wrap: with a deadline of 100 and a clock
    // at 4294967280 it is -116, still listening.
    if (static_cast<int32_t>(enet_time_get() - _until) >= 0) {
        closeSocket();
        return false;
    }
    return true;
}

const char *ProbeAddress() {
    const char *chosen = std::getenv("ZIMBREL_PROBE_ADDRESS");
    return chosen && *chosen ? chosen : "255.255.255.255";
}
