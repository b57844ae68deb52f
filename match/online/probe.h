#ifndef ZIMBREL_MATCH_ONLINE_PROBE_H
#define ZIMBREL_MATCH_ONLINE_PROBE_H

// Games hosted on the local network, found by one broadcast datagram to each network
// this machine is on: every host listening on the port answers with its protocol
// version, whether its match is under way, and its machine's name.

#include <cstdint>
#include <string>
#include <vector>

struct ifaddrs;

// The layout of the question and the answer below.
constexpr uint8_t NET_PROBE_VERSION = 2;

struct sFoundGame {
    std::string address; // the host's IPv4 address, dotted
    uint16_t port;
    uint8_t version;  // its protocol version
    bool playing;     // its match is under way: it can be watched
    std::string name; // its machine's name, printable ASCII only
};

// The answer: "ZNHERE", the probe version, the host's protocol version, its port
// (little-endian), 1 when its match is under way (else 0) and up to 32 characters of
// its name. The question: "ZNPROBE", the probe version, the asker's protocol version,
// then zeros up to the size of the largest answer, so that no answer is larger than the
// question that asked for it.
std::vector<uint8_t> ProbeQuestion();
std::vector<uint8_t> ProbeAnswer(uint16_t port, bool playing, const std::string &name);
bool IsProbeQuestion(const uint8_t *data, size_t size);
// False for anything but a well-formed answer.
bool ReadProbeAnswer(const uint8_t *data, size_t size, sFoundGame *out);

// How many probes a host answers: a burst of PROBE_ANSWER_BURST, then
// PROBE_ANSWERS_PER_SECOND, so that a flood of questions (whose sender may be forged)
// gets a trickle of answers, no more; a search asks once for each network.
constexpr uint32_t PROBE_ANSWER_BURST = 16;
constexpr uint32_t PROBE_ANSWERS_PER_SECOND = 8;
class CProbeBudget {
public:
    // Whether an answer may go now (nowMs, a steady clock in milliseconds); counts it.
    bool take(uint32_t nowMs);

private:
    uint32_t _tokens = PROBE_ANSWER_BURST * 1000; // thousandths of an answer
    uint32_t _last = 0;
    bool _started = false;
};

class CGameProbe {
public:
    CGameProbe() = default;
    ~CGameProbe();
    CGameProbe(const CGameProbe &) = delete;
    CGameProbe &operator=(const CGameProbe &) = delete;

    // Sends the probe to broadcast addresses (those of this machine's networks, an
    // address of 127.0.0.0/8 on one machine) and port, and listens for answers for
    // listenMs. False when no socket could be made or no address could be sent to.
    bool start(const std::vector<std::string> &broadcastAddresses, uint16_t port, uint32_t listenMs);
    // Collects the answers that have come; call every frame. True while still listening.
    bool poll();
    const std::vector<sFoundGame> &found() const { return _found; }

private:
    void closeSocket();

    int _socket = -1;
    uint32_t _until = 0;
    std::vector<sFoundGame> _found;
};

// Where the game sends its probe: the broadcast address of every IPv4 network that is
// up and has one, then 255.255.255.255 (which a machine without a default route cannot
// send to); only `chosen` when it is given (ZIMBREL_PROBE_ADDRESS: the tests keep their
// probes on this machine with 127.255.255.255).
std::vector<std::string> ProbeAddresses(const ifaddrs *interfaces, const char *chosen);
// The same for this machine's networks and environment.
std::vector<std::string> ProbeAddresses();

#endif
