#ifndef ZIMBREL_MATCH_ONLINE_PROBE_H
#define ZIMBREL_MATCH_ONLINE_PROBE_H

// Games hosted on the local network, found by one broadcast datagram: every host
// listening on the port answers with its protocol version and its machine's name.

#include <cstdint>
#include <string>
#include <vector>

struct sFoundGame {
    std::string address; // the host's IPv4 address, dotted
    uint16_t port;
    uint8_t version;  // its protocol version
    std::string name; // its machine's name, printable ASCII only
};

// The probe and the answer: "ZNPROBE" then the asker's protocol version; "ZNHERE", the
// host's version, its port (little-endian) and up to 32 characters of its name.
std::vector<uint8_t> ProbeQuestion();
std::vector<uint8_t> ProbeAnswer(uint16_t port, const std::string &name);
bool IsProbeQuestion(const uint8_t *data, size_t size);
// False for anything but a well-formed answer.
bool ReadProbeAnswer(const uint8_t *data, size_t size, sFoundGame *out);

class CGameProbe {
public:
    CGameProbe() = default;
    ~CGameProbe();
    CGameProbe(const CGameProbe &) = delete;
    CGameProbe &operator=(const CGameProbe &) = delete;

    // Sends the probe to a broadcast address ("255.255.255.255" on a network, an
    // address of 127.0.0.0/8 on one machine) and port, and listens for answers for
    // listenMs. False when no socket could be made.
    bool start(const char *broadcastAddress, uint16_t port, uint32_t listenMs);
    // Collects the answers that have come; call every frame. True while still listening.
    bool poll();
    const std::vector<sFoundGame> &found() const { return _found; }

private:
    void closeSocket();

    int _socket = -1;
    uint32_t _until = 0;
    std::vector<sFoundGame> _found;
};

// Where the game sends its probe: 255.255.255.255, unless ZIMBREL_PROBE_ADDRESS names
// another address (the tests keep their probes on this machine with 127.255.255.255).
const char *ProbeAddress();

#endif
