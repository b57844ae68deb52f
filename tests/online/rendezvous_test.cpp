// Room codes through a real broker: mosquitto started on a loopback port from the
// repository's configuration, with a certificate made for the test. Exits 77 (skipped)
// where mosquitto or openssl is not installed.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <atomic>

#include "match/online/rendezvous.h"
#include "tests/online/broker.h"

namespace {

using namespace std::chrono_literals;

using testbroker::FreePort;

// The broker the test started, with the CA file the rooms check its certificate against. The
// certificate test below swaps only that file.
sBroker Trusted() { return {"localhost", testbroker::Port(), testbroker::Folder() + "/trusted-ca.crt"}; }

// Updates until the room leaves its first states, or gives up well past the room's own timeout.
CRendezvous::eState Settle(CRendezvous &room, CRendezvous::eState past) {
    // Three seconds more than the room allows itself, so a room that times out reports its own
    // failure before this loop stops asking.
    const auto end = std::chrono::steady_clock::now() + ROOM_TIMEOUT + 3s;
    // The loop compares states by their order in the enum: any state after `past` ends it,
    // ROOM_MET and ROOM_FAILED alike. If time runs out, the last state is returned, still at or
    // before `past`, and the caller's expectation fails.
    CRendezvous::eState state;
    while ((state = room.update()) <= past && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    return state;
}

// Returns only once the host is waiting or has failed to get there, so a joiner does not come
// before its room is open. The check is an EXPECT because ASSERT needs a function that returns
// void.
std::unique_ptr<CRendezvous> Hosting(const std::string &code) {
    auto host = CRendezvous::host(Trusted(), code, "203.0.113.5:7447");
    EXPECT_EQ(Settle(*host, CRendezvous::ROOM_CONNECTING), CRendezvous::ROOM_WAITING) << host->problem();
    return host;
}

// Passes over both connecting and waiting, so a refusal at either stage counts. The time limit
// here is tighter than Settle's: a refusal that comes between 500 ms and 3 s past ROOM_TIMEOUT has
// the right state but still fails.
void ExpectRefused(const std::string &code, const sBroker &broker, const std::string &problem) {
    auto room = CRendezvous::join(broker, code, "198.51.100.9:7447");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Settle(*room, CRendezvous::ROOM_WAITING), CRendezvous::ROOM_FAILED);
    EXPECT_EQ(room->problem(), problem);
    EXPECT_LE(std::chrono::steady_clock::now() - start, ROOM_TIMEOUT + 500ms);
}

TEST(RoomCode, ReadAsTypedAndOnlyFromItsLetters) {
    for (int i = 0; i < 200; ++i) {
        const std::string code = NewRoomCode();
        EXPECT_EQ(ReadRoomCode(code), code);
    }
    const struct {
        const char *typed, *code;
    } cases[] = {{"acd efg", "ACDEFG"}, {"ACD-EFG", "ACDEFG"}, {"ACDEF", ""},  {"ACDEFGH", ""},
                 {"ACDEF0", ""},        {"ACDEFO", ""},        {"ACDEFI", ""}, {"ACDEF%", ""}};
    for (const auto &c : cases) EXPECT_EQ(ReadRoomCode(c.typed), c.code) << c.typed;
}

TEST(RoomCode, BrokerAddressIsASetting) {
    sBroker broker;
    // Without a port the address gets 8883, the usual one for MQTT over TLS.
    EXPECT_TRUE(ReadBrokerAddress("rooms.example.org", &broker));
    EXPECT_EQ(broker.port, 8883);
    EXPECT_TRUE(ReadBrokerAddress("rooms.example.org:9883", &broker));
    EXPECT_EQ(broker.port, 9883);
    // In turn: nothing at all, no host, no port, a port above 65535, letters after the digits, a
    // space, and a semicolon.
    for (const char *bad : {"", ":8883", "host:", "host:99999", "host:12x", "a b", "host;rm"})
        EXPECT_FALSE(ReadBrokerAddress(bad, &broker)) << bad;
    // With no broker set, the very first update() must fail, so there is no Settle here.
    auto room = CRendezvous::join(sBroker{}, "ACDEFG", "198.51.100.9:7447");
    EXPECT_EQ(room->update(), CRendezvous::ROOM_FAILED);
    EXPECT_EQ(room->problem(), "no broker is set in online.ini");
}

TEST(Rendezvous, HostTakesOneJoinerAndLeavesNothingBehind) {
    const std::string code = NewRoomCode();
    {
        // Both rooms live in this block, so they are destroyed before the last check asks for the
        // code again.
        auto host = Hosting(code);
        auto joiner = CRendezvous::join(Trusted(), code, "198.51.100.9:7447");
        // The joiner gets this far though nobody calls host->update() meanwhile; the host's side
        // is read only afterwards.
        ASSERT_EQ(Settle(*joiner, CRendezvous::ROOM_WAITING), CRendezvous::ROOM_MET) << joiner->problem();
        EXPECT_EQ(joiner->peerAddress(), "203.0.113.5:7447");
        EXPECT_EQ(Settle(*host, CRendezvous::ROOM_WAITING), CRendezvous::ROOM_MET);
        EXPECT_EQ(host->peerAddress(), "198.51.100.9:7447");
        // The code is used: a second joiner is told so.
        ExpectRefused(code, Trusted(), "this code is taken");
    }
    // The host left: its room is gone from the broker.
    ExpectRefused(code, Trusted(), "no game has this code");
}

TEST(Rendezvous, UnknownCodeIsRefused) { ExpectRefused(NewRoomCode(), Trusted(), "no game has this code"); }

TEST(Rendezvous, AHostThatVanishesLeavesNothingBehind) {
    const std::string code = NewRoomCode();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The host needs a process of its own: SIGKILL ends it without running a destructor, so it
    // cannot say goodbye to the broker.
    const pid_t child = fork();
    if (child == 0) {
        auto host = CRendezvous::host(Trusted(), code, "203.0.113.5:7447");
        const bool waiting = Settle(*host, CRendezvous::ROOM_CONNECTING) == CRendezvous::ROOM_WAITING;
        const char said = waiting ? 'y' : 'n';
        (void)!write(ready[1], &said, 1);
        pause(); // until killed, without leaving the broker
        // Should pause() ever return, the child must not go on into the parent's half of the test.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes read() return
    // 0 instead of blocking forever.
    close(ready[1]);
    char said = 0;
    ASSERT_EQ(read(ready[0], &said, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Checked only after the child is killed and reaped, so a failure here leaves no process
    // behind.
    ASSERT_EQ(said, 'y');
    // The broker sends the host's will as its connection drops; the joiner may come
    // before the broker noticed, so it tries again for a moment.
    std::string problem;
    const auto end = std::chrono::steady_clock::now() + ROOM_TIMEOUT;
    do {
        auto room = CRendezvous::join(Trusted(), code, "198.51.100.9:7447");
        Settle(*room, CRendezvous::ROOM_WAITING);
        problem = room->problem();
    } while (problem != "no game has this code" && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(problem, "no game has this code");
}

// A game's user name opens its own room only: one that names another room as its user
// hears nothing of it and cannot write in it.
TEST(Rendezvous, TheBrokersRulesKeepAGameToItsRoom) {
    const std::string code = NewRoomCode();
    auto host = Hosting(code);
    std::string other;
    do other = NewRoomCode();
    while (other == code);
    struct sHeard {
        // Atomic because the callbacks set them on mosquitto's own thread while the test polls
        // them.
        std::atomic<bool> connected{false}, echo{false}, state{false};
    } heard;
    // The last argument comes back as `h` in each callback; the lambdas capture nothing, since the
    // C library takes plain function pointers.
    mosquitto *intruder = mosquitto_new(("zimbrel-intruder-" + other).c_str(), true, &heard);
    ASSERT_NE(intruder, nullptr);
    mosquitto_int_option(intruder, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(intruder, other.c_str(), nullptr);
    mosquitto_tls_set(intruder, Trusted().caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    mosquitto_connect_callback_set(intruder, [](mosquitto *, void *h, int rc) {
        if (rc == 0) static_cast<sHeard *>(h)->connected = true;
    });
    mosquitto_message_callback_set(intruder, [](mosquitto *, void *h, const mosquitto_message *m) {
        sHeard *seen = static_cast<sHeard *>(h);
        if (std::strstr(m->topic, "/echo"))
            seen->echo = true;
        else
            seen->state = true;
    });
    ASSERT_EQ(mosquitto_connect(intruder, "localhost", testbroker::Port(), 10), MOSQ_ERR_SUCCESS);
    ASSERT_EQ(mosquitto_loop_start(intruder), MOSQ_ERR_SUCCESS);
    // One deadline covers both waits, for the connection and for the echo.
    const auto end = std::chrono::steady_clock::now() + ROOM_TIMEOUT;
    while (!heard.connected && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(heard.connected);
    const std::string state = "zimbrel/room/" + code + "/state", echo = "zimbrel/room/" + other + "/echo";
    mosquitto_subscribe(intruder, nullptr, state.c_str(), 1);
    mosquitto_subscribe(intruder, nullptr, echo.c_str(), 1);
    // Its attempt to take the room, and then a message of its own room that comes back.
    const std::string ask = "zimbrel1 join 0123456789abcdef 192.0.2.1:7447", join = "zimbrel/room/" + code + "/join";
    mosquitto_publish(intruder, nullptr, join.c_str(), static_cast<int>(ask.size()), ask.data(), 1, false);
    // Sent last on purpose: once the echo is back, the earlier requests have gone out ahead of it,
    // so silence about the other room's state means more than a message not yet arrived.
    mosquitto_publish(intruder, nullptr, echo.c_str(), 4, "echo", 1, false);
    while (!heard.echo && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(heard.echo);
    EXPECT_FALSE(heard.state);
    // Disconnecting comes first, because loop_stop without force waits for the thread to end. Only
    // then may the client be destroyed.
    mosquitto_disconnect(intruder);
    mosquitto_loop_stop(intruder, false);
    mosquitto_destroy(intruder);
    // The room is still open to its own joiners.
    auto joiner = CRendezvous::join(Trusted(), code, "198.51.100.9:7447");
    EXPECT_EQ(Settle(*joiner, CRendezvous::ROOM_WAITING), CRendezvous::ROOM_MET) << joiner->problem();
    EXPECT_EQ(host->update(), CRendezvous::ROOM_MET);
    EXPECT_EQ(host->peerAddress(), "198.51.100.9:7447");
}

TEST(Rendezvous, BrokerWithUntrustedCertificateIsRefused) {
    ExpectRefused(NewRoomCode(), {"localhost", testbroker::Port(), testbroker::Folder() + "/other-ca.crt"},
                  "the broker's certificate is not trusted");
}

TEST(Rendezvous, BrokerThatIsNotThereIsSaid) {
    // A free port has nothing listening on it, so the connection itself fails.
    ExpectRefused(NewRoomCode(), {"localhost", FreePort(), testbroker::Folder() + "/trusted-ca.crt"},
                  "the broker does not answer");
}

} // namespace

int main(int argc, char **argv) {
    if (const std::string missing = testbroker::Missing(); !missing.empty()) {
        std::printf("skipped: %s\n", missing.c_str());
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    // If the broker does not start, no test runs and the result is 1. The result is kept so that
    // Stop() runs in either case before the program returns.
    const int result = testbroker::Start() ? RUN_ALL_TESTS() : 1;
    testbroker::Stop();
    return result;
}
