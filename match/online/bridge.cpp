/*
 * Relays UDP datagrams between one IPv6 socket and a table of loopback IPv4 sockets. Either
 * toMachine or listen opens the IPv6 socket, and repeated calls of pump then move the data.
 * Inbound, pump finds the route by the sender's address; outbound, by the loopback socket the
 * datagram arrived on. A host knows the library's port and discovers its machines, while a joining
 * side knows its machine and learns the library's address from the first datagram the library
 * sends.
 */
#include "match/online/bridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The bound holds for each socket in each pump, so a busy sender can't keep the caller from its
// other work. What is left waits in the socket's buffer for the next call.
constexpr int kDatagramsPerPump = 64;

// pump reads each socket until recvfrom fails, so a blocking socket would stall it once empty.
void NonBlocking(int s) { fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK); }

// The port counts too, so two players behind one address get a route each. Both sides stay in
// network byte order.
bool SameMachine(const sockaddr_in6 &a, const sockaddr_in6 &b) {
    return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

} // namespace

CIpv6Bridge::~CIpv6Bridge() {
    for (const sRoute &r : _routes) close(r.local);
    if (_v6 >= 0) close(_v6);
}

bool CIpv6Bridge::addRoute(const sockaddr_in6 &machine, uint32_t nowMs) {
    if (_routes.size() >= BRIDGE_MOST_ROUTES) {
        if (!_hosting) return false;
        // The one answered least lately, and of those never answered the oldest.
        size_t worst = 0;
        for (size_t i = 1; i < _routes.size(); ++i) {
            const sRoute &a = _routes[i], &b = _routes[worst];
            // Since 0 means never answered, such routes sort first. With answered/heard of 0/500,
            // 0/200 and 900/100, the second route goes.
            if (a.answered < b.answered || (a.answered == b.answered && a.heard < b.heard)) worst = i;
        }
        close(_routes[worst].local);
        _routes.erase(_routes.begin() + static_cast<std::ptrdiff_t>(worst));
    }
    const int local = socket(AF_INET, SOCK_DGRAM, 0);
    if (local < 0) return false;
    sockaddr_in here = Loopback(0);
    socklen_t size = sizeof here;
    // Binding to port 0 lets the system pick a free port, which getsockname then writes back into
    // here.
    if (bind(local, reinterpret_cast<sockaddr *>(&here), sizeof here) != 0 ||
        getsockname(local, reinterpret_cast<sockaddr *>(&here), &size) != 0) {
        close(local);
        return false;
    }
    NonBlocking(local);
    sRoute r{};
    r.machine = machine;
    r.local = local;
    r.localPort = ntohs(here.sin_port);
    r.libraryKnown = _hosting;
    if (_hosting) r.library = Loopback(_libraryPort);
    r.heard = nowMs;
    r.answered = 0;
    _routes.push_back(r);
    return true;
}

// The pointer lasts only until a route is added or erased, as either may move the vector's
// elements.
CIpv6Bridge::sRoute *CIpv6Bridge::route(const sockaddr_in6 &machine) {
    for (sRoute &r : _routes)
        if (SameMachine(r.machine, machine)) return &r;
    return nullptr;
}

bool CIpv6Bridge::toMachine(const std::string &address, uint16_t port, uint16_t *loopbackPort, std::string *error) {
    sockaddr_in6 machine{};
    machine.sin6_family = AF_INET6;
    machine.sin6_port = htons(port);
    if (inet_pton(AF_INET6, address.c_str(), &machine.sin6_addr) != 1) {
        *error = "\"" + address + "\" is not an IPv6 address.";
        return false;
    }
    _v6 = socket(AF_INET6, SOCK_DGRAM, 0);
    // The time 0 does no harm, since pump ages only a host's routes.
    if (_v6 < 0 || !addRoute(machine, 0)) {
        *error = "This machine's network has no IPv6.";
        return false;
    }
    NonBlocking(_v6);
    *loopbackPort = _routes.back().localPort;
    return true;
}

bool CIpv6Bridge::listen(uint16_t port) {
    _v6 = socket(AF_INET6, SOCK_DGRAM, 0);
    if (_v6 < 0) return false;
    // IPv4 machines reach the library's own socket on the same port.
    const int only = 1;
    // This must come before bind, or the socket could claim the IPv4 side of the port as well.
    setsockopt(_v6, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = htons(port);
    if (bind(_v6, reinterpret_cast<sockaddr *>(&any), sizeof any) != 0) {
        close(_v6);
        _v6 = -1;
        return false;
    }
    NonBlocking(_v6);
    _hosting = true;
    _libraryPort = port;
    return true;
}

void CIpv6Bridge::pump(uint32_t nowMs) {
    if (_v6 < 0) return;
    // Routes that carried nothing for a while; a joining machine's one route lives as
    // long as its link.
    for (size_t i = 0; _hosting && i < _routes.size();) {
        const sRoute &r = _routes[i];
        // Unsigned subtraction stays right when the clock wraps. With heard 4000 and answered
        // 9000, the route is kept at 15000 (the smaller gap is 6000) and closed at 19001 (10001).
        const uint32_t sinceAnswered = r.answered ? nowMs - r.answered : UINT32_MAX;
        if (std::min(nowMs - r.heard, sinceAnswered) > BRIDGE_ROUTE_IDLE_MS) {
            close(r.local);
            // The erase moves the next route into place i, so i stays put.
            _routes.erase(_routes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    uint8_t data[2048];
    for (int i = 0; i < kDatagramsPerPump; ++i) {
        sockaddr_in6 from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(_v6, data, sizeof data, 0, reinterpret_cast<sockaddr *>(&from), &size);
        if (got < 0) break;
        sRoute *r = route(from);
        if (!r && _hosting && addRoute(from, nowMs)) r = &_routes.back();
        // A joining side drops strangers here, and also its own machine's datagrams until the
        // library has spoken.
        if (!r || !r->libraryKnown) continue;
        r->heard = nowMs;
        sendto(r->local, data, static_cast<size_t>(got), 0, reinterpret_cast<const sockaddr *>(&r->library),
               sizeof r->library);
    }
    for (sRoute &r : _routes) {
        for (int i = 0; i < kDatagramsPerPump; ++i) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = recvfrom(r.local, data, sizeof data, 0, reinterpret_cast<sockaddr *>(&from), &size);
            if (got < 0) break;
            // Only the library on this machine speaks to the loopback socket.
            if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
            if (!r.libraryKnown) {
                r.library = from;
                r.libraryKnown = true;
            }
            // Never 0, which stands for never.
            r.answered = nowMs ? nowMs : 1;
            // Sending from the shared IPv6 socket makes the answer come from the same port the
            // machine wrote to.
            sendto(_v6, data, static_cast<size_t>(got), 0, reinterpret_cast<const sockaddr *>(&r.machine),
                   sizeof r.machine);
        }
    }
}

std::string CIpv6Bridge::machineBehind(uint16_t loopbackPort) const {
    for (const sRoute &r : _routes) {
        if (r.localPort != loopbackPort) continue;
        char text[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &r.machine.sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(r.machine.sin6_port));
    }
    return "";
}
