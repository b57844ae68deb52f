#ifndef ZIMBREL_MATCH_ONLINE_BRIDGE_H
#define ZIMBREL_MATCH_ONLINE_BRIDGE_H

// IPv6 for the link, whose network library addresses IPv4 only: each IPv6 machine gets
// a loopback IPv4 socket of its own, and datagrams pass unchanged between that socket
// (which the library talks to as if it were the machine) and the machine's IPv6 address.
// Nothing is kept or resent here: the library's own protocol runs end to end.
//
// A host's routes are few and any IPv6 datagram makes one: a route that has carried
// nothing either way for BRIDGE_ROUTE_IDLE_MS is closed, and when all are taken a new
// machine takes the place of the one the library answered least lately (one it never
// answered first: junk, or a handshake left half done), so that datagrams from many
// ports never lock IPv6 players out.

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

// Longer than the link's silence, after which the library has given the machine up.
constexpr uint32_t BRIDGE_ROUTE_IDLE_MS = 10000;
// The machines a host passes on at once.
constexpr size_t BRIDGE_MOST_ROUTES = 8;

class CIpv6Bridge {
public:
    CIpv6Bridge() = default;
    ~CIpv6Bridge();
    CIpv6Bridge(const CIpv6Bridge &) = delete;
    CIpv6Bridge &operator=(const CIpv6Bridge &) = delete;

    // The joining side: *loopbackPort on 127.0.0.1 stands for [address]:port. False with
    // *error for an address that is not IPv6 or a network without IPv6.
    bool toMachine(const std::string &address, uint16_t port, uint16_t *loopbackPort, std::string *error);
    // The hosting side: IPv6 machines reaching [::]:port are passed to 127.0.0.1:port.
    bool listen(uint16_t port);
    // Passes on the datagrams waiting in either direction, a bounded number a call, and
    // closes the host's idle routes; nowMs is a steady clock in milliseconds.
    void pump(uint32_t nowMs);
    // The host's routes now, for the tests.
    size_t routes() const { return _routes.size(); }
    // "[address]:port" of the IPv6 machine behind a loopback port, or "".
    std::string machineBehind(uint16_t loopbackPort) const;

private:
    struct sRoute {
        sockaddr_in6 machine;
        int local; // the loopback socket standing for it
        uint16_t localPort;
        sockaddr_in library; // where the library's socket is, once known
        bool libraryKnown;
        uint32_t heard;    // when the machine last sent
        uint32_t answered; // when the library last sent it something; 0: never
    };
    sRoute *route(const sockaddr_in6 &machine);
    bool addRoute(const sockaddr_in6 &machine, uint32_t nowMs);

    int _v6 = -1;
    bool _hosting = false;
    uint16_t _libraryPort = 0;
    std::vector<sRoute> _routes;
};

#endif
