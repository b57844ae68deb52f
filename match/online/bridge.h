#ifndef ZIMBREL_MATCH_ONLINE_BRIDGE_H
#define ZIMBREL_MATCH_ONLINE_BRIDGE_H

// IPv6 for the link, whose network library addresses IPv4 only: each IPv6 machine gets
// a loopback IPv4 socket of its own, and datagrams pass unchanged between that socket
// (which the library talks to as if it were the machine) and the machine's IPv6 address.
// Nothing is kept or resent here: the library's own protocol runs end to end.

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // Passes on the datagrams waiting in either direction; a bounded number a call.
    void pump();
    // "[address]:port" of the IPv6 machine behind a loopback port, or "".
    std::string machineBehind(uint16_t loopbackPort) const;

private:
    struct sRoute {
        sockaddr_in6 machine;
        int local; // the loopback socket standing for it
        uint16_t localPort;
        sockaddr_in library; // where the library's socket is, once known
        bool libraryKnown;
    };
    sRoute *route(const sockaddr_in6 &machine);
    bool addRoute(const sockaddr_in6 &machine);

    int _v6 = -1;
    bool _hosting = false;
    uint16_t _libraryPort = 0;
    std::vector<sRoute> _routes;
};

#endif
