#ifndef ZIMBREL_TESTS_ONLINE_LOOPBACK_H
#define ZIMBREL_TESTS_ONLINE_LOOPBACK_H

// Links on this machine's loopback for the tests: a host and a guest joined, and a
// bare socket that sends datagrams of its own to a host's port.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>

#include "match/online/link.h"
#include "tests/online/wait.h"

// The host listens on a port of its own; the guest joins it there, or at port when
// it is given (a relay's).
inline void Connect(CNetLink &host, CNetLink &guest, uint16_t port = 0) {
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    ASSERT_TRUE(guest.join("127.0.0.1:" + std::to_string(port ? port : host.port()), 1, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CONNECTED && guest.state() == LINK_CONNECTED; }, 5000))
        << guest.message();
}

// A non-blocking socket of no link, and the address of 127.0.0.1:port for it.
inline ENetSocket SocketTo(uint16_t port, ENetAddress *to) {
    const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s >= 0) enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
    *to = ENetAddress{};
    enet_address_set_host_ip(to, "127.0.0.1");
    to->port = port;
    return s;
}

#endif
