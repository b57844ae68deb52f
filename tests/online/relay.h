#ifndef ZIMBREL_TESTS_ONLINE_RELAY_H
#define ZIMBREL_TESTS_ONLINE_RELAY_H

// A bad network between two programs on this machine: a UDP relay on 127.0.0.1 that
// holds each datagram for a random 0 to maxDelayMs (so they also overtake each other)
// and drops a share of them. The first address that writes to it is the joining side;
// everything else goes to the target port.

#include <atomic>
#include <cstdint>
#include <thread>

class CRelay {
public:
    CRelay(uint16_t targetPort, uint32_t maxDelayMs, double dropShare, uint32_t seed);
    ~CRelay();
    CRelay(const CRelay &) = delete;
    CRelay &operator=(const CRelay &) = delete;

    uint16_t port() const { return _port; }
    // From now on every datagram is lost, as when a cable is pulled.
    void cut() { _cut = true; }
    uint64_t forwarded() const { return _forwarded; }
    uint64_t dropped() const { return _dropped; }

private:
    void run();

    int _socket = -1;
    uint16_t _port = 0;
    uint16_t _target;
    uint32_t _maxDelayMs;
    double _dropShare;
    uint32_t _seed;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _cut{false};
    std::atomic<uint64_t> _forwarded{0};
    std::atomic<uint64_t> _dropped{0};
    std::thread _thread;
};

#endif
