#ifndef ZIMBREL_MATCH_ONLINE_ICEPATH_H
#define ZIMBREL_MATCH_ONLINE_ICEPATH_H

// A path between two games behind their routers, found as ICE finds one (libnice): each
// side gathers its candidates (its own addresses, the one a STUN server sees, a relay
// on a TURN server), the two exchange them as libnice's SDP (through their room), and
// the connectivity checks choose a pair: direct when both routers let the checks
// through, relayed otherwise. The link's datagrams then pass unchanged between a
// loopback socket, which the network library talks to as if it were the other
// machine, and the ICE stream; the library's own protocol runs end to end, as over the
// IPv6 bridge.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _NiceAgent NiceAgent;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

struct sIceServers {
    std::string stunHost; // none: no address beyond the machine's own
    int stunPort = 3478;
    std::string turnHost; // none: no relay
    int turnPort = 3478;
    std::string turnUser, turnPassword; // the relay's credentials, settings never logged
};

// Gathering and the checks are each given this long (a relay's allocation takes about
// 2 s of the gathering; past the bound the path goes on with what it gathered).
constexpr uint32_t ICE_GATHER_MS = 5000;
constexpr uint32_t ICE_CHECK_MS = 5000;
// The longest SDP a side sends.
constexpr size_t ICE_LARGEST_SDP = 1500;

class CIcePath {
public:
    enum eState { ICE_GATHERING, ICE_GATHERED, ICE_CHECKING, ICE_READY, ICE_FAILED };

    // `controlling`: the side that nominates (the joiner). `addresses`: the machine's
    // addresses to gather on; its own interfaces' when empty.
    CIcePath(bool controlling, const sIceServers &servers, const std::vector<std::string> &addresses);
    ~CIcePath();
    CIcePath(const CIcePath &) = delete;
    CIcePath &operator=(const CIcePath &) = delete;

    eState update();
    // Once gathered: this side's SDP, base64 so that it is one word of a room's message.
    std::string localSdp();
    // The other side's, as it came; false when it cannot be one (the checks then never start).
    bool remoteSdp(const std::string &encoded);
    // Once ready: whether the chosen pair goes through the relay.
    bool relayed();
    std::string problem();

    // The datagram bridge. The joining side's network library talks to 127.0.0.1 on
    // this port; the hosting side's receives from that address, sent to its own port.
    uint16_t loopbackPort() const { return _loopbackPort; }
    void passToLibraryPort(uint16_t port);

private:
    static void onGatheringDone(NiceAgent *, unsigned stream, void *self);
    static void onStateChanged(NiceAgent *, unsigned stream, unsigned component, unsigned state, void *self);
    static void onReceive(NiceAgent *, unsigned stream, unsigned component, unsigned length, char *bytes, void *self);
    static int onLibraryDatagram(int fd, unsigned condition, void *self);
    void fail(const std::string &problem);

    GMainContext *_context = nullptr;
    GMainLoop *_loop = nullptr;
    NiceAgent *_agent = nullptr;
    unsigned _stream = 0;
    std::thread _thread;
    int _socket = -1; // the loopback socket the library talks to
    uint16_t _loopbackPort = 0;

    std::mutex _lock;
    eState _state = ICE_GATHERING;
    std::string _problem;
    sockaddr_in _library{}; // where the library's datagrams come from, once known
    bool _libraryKnown = false;
    uint32_t _deadline = 0;
};

#endif
