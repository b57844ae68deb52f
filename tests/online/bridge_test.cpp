// The IPv6 bridge of a host against datagrams from many IPv6 ports: its routes are
// few, expire when idle, and junk never takes the place of a player.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "match/online/bridge.h"
#include "match/online/link.h"
#include "tests/online/wait.h"

namespace {

// A socket on [::1] that sends one byte to [::1]:port; closed when it goes.
class CJunkSender {
public:
    explicit CJunkSender(uint16_t port) : _socket(socket(AF_INET6, SOCK_DGRAM, 0)) {
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        to.sin6_addr = in6addr_loopback;
        to.sin6_port = htons(port);
        const uint8_t byte = 0x5a;
        _sent = _socket >= 0 && sendto(_socket, &byte, 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) == 1;
    }
    ~CJunkSender() {
        if (_socket >= 0) close(_socket);
    }
    CJunkSender(const CJunkSender &) = delete;
    CJunkSender &operator=(const CJunkSender &) = delete;
    bool sent() const { return _sent; }

private:
    int _socket;
    bool _sent = false;
};

// A free UDP port on both loopbacks: the one the kernel gives an IPv6 socket.
uint16_t FreeV6Port() {
    const int s = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_loopback;
    bind(s, reinterpret_cast<sockaddr *>(&any), sizeof any);
    socklen_t size = sizeof any;
    getsockname(s, reinterpret_cast<sockaddr *>(&any), &size);
    close(s);
    return ntohs(any.sin6_port);
}

TEST(Bridge, RoutesAreFewAndCloseWhenIdle) {
    CIpv6Bridge bridge;
    const uint16_t port = FreeV6Port();
    if (!bridge.listen(port)) GTEST_SKIP() << "no IPv6 on this machine";
    std::vector<std::unique_ptr<CJunkSender>> senders;
    for (size_t i = 0; i < BRIDGE_MOST_ROUTES + 4; ++i) {
        senders.push_back(std::make_unique<CJunkSender>(port));
        ASSERT_TRUE(senders.back()->sent());
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            bridge.pump(1000);
            return bridge.routes() == BRIDGE_MOST_ROUTES;
        },
        2000));
    bridge.pump(1000 + BRIDGE_ROUTE_IDLE_MS);
    EXPECT_EQ(bridge.routes(), BRIDGE_MOST_ROUTES) << "not idle long enough yet";
    bridge.pump(1001 + BRIDGE_ROUTE_IDLE_MS);
    EXPECT_EQ(bridge.routes(), 0u);
}

// Eight one-byte datagrams from eight IPv6 ports, again and again: an IPv6 player still
// joins, and one in a match keeps playing.
TEST(Bridge, JunkFromManyPortsNeverLocksAnIPv6PlayerOut) {
    CNetLink host, guest;
    std::string error;
    ASSERT_TRUE(host.host(0, &error)) << error;
    std::vector<std::unique_ptr<CJunkSender>> senders;
    const auto junk = [&] {
        for (size_t i = 0; i < BRIDGE_MOST_ROUTES; ++i) senders.push_back(std::make_unique<CJunkSender>(host.port()));
    };
    junk();
    if (!senders.front()->sent()) GTEST_SKIP() << "no IPv6 on this machine";
    WaitFor([] { return false; }, 200);
    ASSERT_TRUE(guest.join("[::1]:" + std::to_string(host.port()), 1, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return host.state() == LINK_CONNECTED && guest.state() == LINK_CONNECTED; }, 5000))
        << guest.message();
    for (int round = 0; round < 5; ++round) {
        junk();
        WaitFor([] { return false; }, 100);
    }
    guest.send({42}, true);
    std::vector<uint8_t> got;
    ASSERT_TRUE(WaitFor([&] { return host.receive(&got); }, 3000));
    EXPECT_EQ(got, std::vector<uint8_t>{42});
    host.send({43}, true);
    ASSERT_TRUE(WaitFor([&] { return guest.receive(&got); }, 3000));
    EXPECT_EQ(got, std::vector<uint8_t>{43});
    EXPECT_EQ(host.state(), LINK_CONNECTED);
}

} // namespace
