/*
 * One background thread does all the socket traffic: it reads datagrams, decides which are lost,
 * files the rest under a random departure time and sends those that are due. The constructor binds
 * the socket before it starts that thread, so port() is valid as soon as the object exists, and
 * the destructor joins the thread before it closes the socket. The flags and counters are atomic
 * because callers use them while the thread runs.
 */
#include "tests/online/relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

struct sHeld {
    sockaddr_in to;
    std::vector<uint8_t> bytes;
};

} // namespace

CRelay::CRelay(uint16_t targetPort, uint32_t maxDelayMs, double dropShare, uint32_t seed)
    : _target(targetPort), _maxDelayMs(maxDelayMs), _dropShare(dropShare), _seed(seed) {
    _socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in here = Loopback(0);
    bind(_socket, reinterpret_cast<sockaddr *>(&here), sizeof here);
    // Port 0 let the system choose a free port; this reads back which one it chose.
    socklen_t size = sizeof here;
    getsockname(_socket, reinterpret_cast<sockaddr *>(&here), &size);
    _port = ntohs(here.sin_port);
    _thread = std::thread(&CRelay::run, this);
}

CRelay::~CRelay() {
    // run() tests this once per pass and poll waits at most 5 ms, so the join is short. Datagrams
    // still held are discarded and counted nowhere.
    _stop = true;
    _thread.join();
    close(_socket);
}

void CRelay::run() {
    std::mt19937 random(_seed);
    std::uniform_int_distribution<uint32_t> delay(0, _maxDelayMs);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const sockaddr_in target = Loopback(_target);
    sockaddr_in joiner{};
    bool haveJoiner = false;
    // Ordered by departure time, so begin() is the next to leave; a multimap because two may share
    // one time.
    std::multimap<Clock::time_point, sHeld> held;
    while (!_stop) {
        int waitMs = 5;
        if (!held.empty()) {
            const auto until =
                std::chrono::duration_cast<std::chrono::milliseconds>(held.begin()->first - Clock::now());
            // Due in 3 ms waits 3, due in 40 waits 5, overdue waits 0; a negative timeout would
            // make poll wait without end.
            waitMs = std::max<int>(0, std::min<int>(5, static_cast<int>(until.count())));
        }
        pollfd p{_socket, POLLIN, 0};
        if (poll(&p, 1, waitMs) > 0) {
            // A bounded number per pass, so the held ones still leave on time.
            for (int i = 0; i < 64; ++i) {
                uint8_t data[2048];
                sockaddr_in from{};
                socklen_t size = sizeof from;
                const ssize_t got =
                    recvfrom(_socket, data, sizeof data, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &size);
                if (got < 0) break;
                const bool fromTarget = from.sin_port == target.sin_port;
                if (!fromTarget && !haveJoiner) {
                    joiner = from;
                    haveJoiner = true;
                }
                // Without a joiner an answer has nowhere to go; it is skipped without counting as
                // dropped.
                if (fromTarget && !haveJoiner) continue;
                if (_cut || share(random) < _dropShare) {
                    _dropped++;
                    continue;
                }
                // Delays of 90 ms and then, 10 ms later, 20 ms leave at 90 and 30: the second
                // overtakes the first.
                held.emplace(Clock::now() + std::chrono::milliseconds(delay(random)),
                             sHeld{fromTarget ? joiner : target, std::vector<uint8_t>(data, data + got)});
            }
        }
        const auto now = Clock::now();
        while (!held.empty() && held.begin()->first <= now) {
            // A reference into the map, so the entry may be erased only after the send.
            const sHeld &h = held.begin()->second;
            sendto(_socket, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr *>(&h.to), sizeof h.to);
            _forwarded++;
            held.erase(held.begin());
        }
    }
}
