/*
 * Finds games on the local network with UDP broadcasts, and holds the pieces a host needs to
 * reply. A search goes from ProbeAddresses to CGameProbe::start, which sends one question to each
 * address, then to poll, which gathers answers until the time is up and closes the socket; the
 * games found stay readable until the next start. For the host, IsProbeQuestion recognises a
 * question, CProbeBudget rations the replies and ProbeAnswer builds one. Writers and readers share
 * the size constants, so a change of layout touches both sides.
 */
#include "match/online/probe.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "match/online/packet.h"

namespace {

constexpr char kQuestion[] = "ZNPROBE";
constexpr char kAnswer[] = "ZNHERE";
// The six letters of ZNHERE (sizeof also counts the ending null, hence the - 1) and five bytes of
// fields make 11; with a name of 32 bytes the largest answer is 43.
constexpr size_t kAnswerHeader = sizeof kAnswer - 1 + 5;
constexpr size_t kLongestName = 32;
constexpr size_t kLargestAnswer = kAnswerHeader + kLongestName;
constexpr size_t kQuestionSize = kLargestAnswer;

bool Printable(char c) { return c >= 0x20 && c < 0x7F; }

} // namespace

std::vector<uint8_t> ProbeQuestion() {
    std::vector<uint8_t> out(kQuestion, kQuestion + sizeof kQuestion - 1);
    out.push_back(NET_PROBE_VERSION);
    out.push_back(NET_PROTOCOL_VERSION);
    out.resize(kQuestionSize, 0);
    return out;
}

std::vector<uint8_t> ProbeAnswer(uint16_t port, bool playing, const std::string &name) {
    std::vector<uint8_t> out(kAnswer, kAnswer + sizeof kAnswer - 1);
    out.push_back(NET_PROBE_VERSION);
    out.push_back(NET_PROTOCOL_VERSION);
    out.push_back(static_cast<uint8_t>(port));
    out.push_back(static_cast<uint8_t>(port >> 8));
    out.push_back(playing ? 1 : 0);
    for (char c : name) {
        if (out.size() == kAnswerHeader + kLongestName) break;
        // ReadProbeAnswer refuses a whole answer for one unprintable byte, so such bytes become
        // '?' here; a letter of two UTF-8 bytes turns into two of them.
        out.push_back(static_cast<uint8_t>(Printable(c) ? c : '?'));
    }
    return out;
}

bool IsProbeQuestion(const uint8_t *data, size_t size) {
    // Any protocol version's question is answered, so an older game still lists this one.
    return data && size == kQuestionSize && std::memcmp(data, kQuestion, sizeof kQuestion - 1) == 0 &&
           data[sizeof kQuestion - 1] == NET_PROBE_VERSION;
}

bool ReadProbeAnswer(const uint8_t *data, size_t size, sFoundGame *out) {
    if (!data || size < kAnswerHeader || size > kLargestAnswer || std::memcmp(data, kAnswer, sizeof kAnswer - 1) != 0)
        return false;
    const uint8_t *p = data + sizeof kAnswer - 1;
    // p[1], the protocol version, is handed on without a comparison, so games of other versions
    // are found too.
    if (p[0] != NET_PROBE_VERSION || p[4] > 1) return false;
    sFoundGame game;
    game.version = p[1];
    // Low byte first: 0x88 and 0x13 give 0x1388, port 5000.
    game.port = static_cast<uint16_t>(p[2] | p[3] << 8);
    game.playing = p[4] == 1;
    if (game.port == 0) return false;
    for (size_t i = kAnswerHeader; i < size; ++i) {
        if (!Printable(static_cast<char>(data[i]))) return false;
        game.name.push_back(static_cast<char>(data[i]));
    }
    *out = game;
    return true;
}

bool CProbeBudget::take(uint32_t nowMs) {
    if (_started) {
        // Milliseconds times answers per second gives thousandths of an answer: 125 ms earn 125 *
        // 8 = 1000, one answer. The unsigned subtraction stays right when the clock wraps, and 64
        // bits hold the product of a long pause until it is capped at 16000.
        const uint64_t earned = uint64_t{nowMs - _last} * PROBE_ANSWERS_PER_SECOND;
        _tokens = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{_tokens} + earned, PROBE_ANSWER_BURST * 1000));
    }
    _started = true;
    _last = nowMs;
    if (_tokens < 1000) return false;
    _tokens -= 1000;
    return true;
}

CGameProbe::~CGameProbe() { closeSocket(); }

void CGameProbe::closeSocket() {
    if (_socket >= 0) enet_socket_destroy(_socket);
    _socket = -1;
}

bool CGameProbe::start(const std::vector<std::string> &broadcastAddresses, uint16_t port, uint32_t listenMs) {
    closeSocket();
    _found.clear();
    if (enet_initialize() != 0) return false;
    _socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (_socket < 0) return false;
    enet_socket_set_option(_socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(_socket, ENET_SOCKOPT_BROADCAST, 1);
    const std::vector<uint8_t> question = ProbeQuestion();
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t *>(question.data());
    buffer.dataLength = question.size();
    // One network that cannot be reached (no route for 255.255.255.255) leaves the others.
    bool sent = false;
    for (const std::string &address : broadcastAddresses) {
        ENetAddress to;
        if (enet_address_set_host_ip(&to, address.c_str()) != 0) continue;
        to.port = port;
        // The send stands left of ||, so it runs for each address; the other way round, the first
        // success would skip the rest.
        sent = enet_socket_send(_socket, &to, &buffer, 1) >= 0 || sent;
    }
    if (!sent) {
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
        // With one byte to spare, a datagram of 44 bytes shows its true size and ReadProbeAnswer
        // refuses it.
        uint8_t data[kLargestAnswer + 1];
        ENetBuffer buffer;
        buffer.data = data;
        buffer.dataLength = sizeof data;
        ENetAddress from;
        const int got = enet_socket_receive(_socket, &from, &buffer, 1);
        if (got <= 0) break;
        sFoundGame game;
        if (!ReadProbeAnswer(data, static_cast<size_t>(got), &game)) continue;
        char dotted[64] = "?";
        enet_address_get_host_ip(&from, dotted, sizeof dotted);
        game.address = dotted;
        bool known = false;
        // A host reached through several broadcast addresses answers several times; the first
        // answer is kept. Two games on one machine differ by port and both stay.
        for (const sFoundGame &g : _found) known = known || (g.address == game.address && g.port == game.port);
        if (!known) _found.push_back(game);
    }
    // The signed difference keeps working when the millisecond clock wraps between start and the
    // deadline. It is tested after the reads, so answers already waiting at the last call still
    // count.
    if (static_cast<int32_t>(enet_time_get() - _until) >= 0) {
        closeSocket();
        return false;
    }
    return true;
}

std::vector<std::string> ProbeAddresses(const ifaddrs *interfaces, const char *chosen) {
    if (chosen && *chosen) return {chosen};
    std::vector<std::string> out;
    for (const ifaddrs *a = interfaces; a; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // The broadcast address shares its field with a point-to-point peer's address, so the flag
        // is tested before it is used, and the family before the cast to sockaddr_in.
        if (!(flags & IFF_UP) || !(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK) || !a->ifa_broadaddr ||
            a->ifa_broadaddr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(a->ifa_broadaddr)->sin_addr, text, sizeof text);
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    if (std::find(out.begin(), out.end(), "255.255.255.255") == out.end()) out.push_back("255.255.255.255");
    return out;
}

std::vector<std::string> ProbeAddresses() {
    const char *chosen = std::getenv("ZIMBREL_PROBE_ADDRESS");
    if (chosen && *chosen) return {chosen};
    ifaddrs *list = nullptr;
    // Without a list of interfaces the search still goes to 255.255.255.255.
    if (getifaddrs(&list) != 0) list = nullptr;
    std::vector<std::string> out = ProbeAddresses(list, nullptr);
    if (list) freeifaddrs(list);
    return out;
}
