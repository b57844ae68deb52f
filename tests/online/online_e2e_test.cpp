// The whole game three times, each on an X server of its own, on this machine's
// loopback: one hosts through the online screens, the other joins by typing the
// address, both play a few moves in the same match, and a third joins the same address
// mid-match and watches; then the one who joined leaves with Escape; the host and the
// watcher say so and go back to the main menu, and so does the one who left.
#include "tests/harness/GameWindow.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include "tests/online/broker.h"

using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;
using harness::kPreGameHeading;
using harness::sImage;
using harness::sPicture;
using harness::sPiece;
using harness::sRect;

namespace {

// The match panel's "level" caption (scenery 0, panel 1).
const sPiece kLevelCaption{654, 803, 738, 829, 279, 150};
const int kScreenMs = 30000;

// A UDP port nobody uses now, on every address.
uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

// The keys xdotool types for the characters of an address.
std::string KeyName(char c) {
    if (c == '.') return "period";
    if (c == ':') return "colon";
    return std::string(1, c);
}

struct sPlayer {
    CXvfb x{1280, 1024};
    CGame game{x};
    CGameWindow window{x, game};

    // From a fresh start to the online screen, scenery 0 stored.
    bool reachOnlineScreen(const std::vector<std::string> &extraEnv = {}) {
        const int32_t prefs[7] = {7, 9, 2, 4, 0, 0, 0};
        std::FILE *f = std::fopen((game.folder() + "/prefs.raw").c_str(), "wb");
        if (!f) return false;
        std::fwrite(prefs, sizeof prefs, 1, f);
        std::fclose(f);
        // Probes stay on this machine.
        std::vector<std::string> env = extraEnv;
        env.push_back("ZIMBREL_PROBE_ADDRESS=127.255.255.255");
        if (!window.reachMainMenu(env)) return false;
        window.click(320, 203); // 2 PLAYERS
        if (!window.waitShows(window.menuSheet(), kPreGameHeading, kScreenMs)) return false;
        window.click(535, 440); // ONLINE
        // The pre-game heading slides away for the online screen.
        return window.waitFor([&](const sImage &s) { return !window.shows(s, window.menuSheet(), kPreGameHeading); },
                              kScreenMs);
    }
    // After a click that leaves the screen: waits until the band of the game space has
    // changed from `before` and then rests (the next screen slid in).
    bool waitSettled(const sImage &before, const sRect &band) {
        sImage last = x.screenshot();
        return window.waitFor(
            [&](const sImage &s) {
                const bool still = window.changed(s, last, band) == 0;
                last = s;
                return still && window.changed(s, before, band) > 500;
            },
            kScreenMs);
    }
    void type(const std::string &text) {
        for (char c : text) x.pressKey(KeyName(c));
    }
    // The mean brightness of the game space.
    double brightness(const sImage &s) const {
        const harness::sColour c = s.mean(window.on({0, 0, 640, 480}));
        return (c.r + c.g + c.b) / 3.0;
    }
};

TEST(OnlineE2E, HostAndJoinThroughTheScreensPlayOneWatchesAndOneLeaves) {
    sPlayer host, guest, watcher;
    ASSERT_TRUE(host.x.ok() && guest.x.ok() && watcher.x.ok());
    ASSERT_TRUE(host.reachOnlineScreen()) << "host: no online screen\n" << host.game.log();
    ASSERT_TRUE(guest.reachOnlineScreen()) << "guest: no online screen\n" << guest.game.log();
    const std::string port = std::to_string(FreePort());

    // The host types its port into the port line and hosts.
    host.window.click(250, 193);
    for (int i = 0; i < 5; ++i) host.x.pressKey("BackSpace");
    host.type(port);
    host.window.click(320, 165);
    host.x.waitFrames(10);
    // The guest types the address (the field has the keys from the start) and joins.
    guest.type("127.0.0.1:" + port);
    guest.window.click(320, 238);

    const sPicture panel = host.window.picture("gfx/panel1.tga");
    ASSERT_TRUE(host.window.waitShows(panel, kLevelCaption, kScreenMs)) << "host: no match\n" << host.game.log();
    ASSERT_TRUE(guest.window.waitShows(panel, kLevelCaption, kScreenMs)) << "guest: no match\n" << guest.game.log();
    // The glass opens; then a few moves each.
    host.x.waitFrames(260);
    for (const char *key : {"Left", "Left", "space", "Down"}) host.x.pressKey(key);
    for (const char *key : {"Right", "space", "Right", "Down"}) guest.x.pressKey(key);
    const double playing = host.brightness(host.x.screenshot());

    // A third machine joins the match under way and watches it.
    ASSERT_TRUE(watcher.reachOnlineScreen()) << "watcher: no online screen\n" << watcher.game.log();
    watcher.type("127.0.0.1:" + port);
    watcher.window.click(320, 238);
    ASSERT_TRUE(watcher.window.waitShows(panel, kLevelCaption, kScreenMs)) << "watcher: no match\n"
                                                                           << watcher.game.log();
    watcher.x.waitFrames(60);
    const double watching = watcher.brightness(watcher.x.screenshot());

    guest.x.pressKey("Escape");
    // The host darkens its last picture under the message, then goes back to the menu.
    EXPECT_TRUE(host.window.waitFor([&](const sImage &s) { return host.brightness(s) < playing * 0.5; }, kScreenMs))
        << "host: no message\n"
        << host.game.log();
    EXPECT_TRUE(
        watcher.window.waitFor([&](const sImage &s) { return watcher.brightness(s) < watching * 0.5; }, kScreenMs))
        << "watcher: no message\n"
        << watcher.game.log();
    EXPECT_TRUE(host.window.waitMainMenu(kScreenMs)) << "host: no menu\n" << host.game.log();
    EXPECT_TRUE(watcher.window.waitMainMenu(kScreenMs)) << "watcher: no menu\n" << watcher.game.log();
    EXPECT_TRUE(guest.window.waitMainMenu(kScreenMs)) << "guest: no menu\n" << guest.game.log();
    EXPECT_TRUE(host.game.running());
    EXPECT_TRUE(guest.game.running());
    EXPECT_TRUE(watcher.game.running());
}

// What the broker says of the rooms: the code of the latest room opened, and whether it
// was taken since (the test broker's observer reads every room's state).
class CRoomWatch {
public:
    CRoomWatch() {
        mosquitto_lib_init();
        _client = mosquitto_new("zimbrel-test-observer", true, this);
        mosquitto_int_option(_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_username_pw_set(_client, "observer", nullptr);
        mosquitto_tls_set(_client, (testbroker::Folder() + "/trusted-ca.crt").c_str(), nullptr, nullptr, nullptr,
                          nullptr);
        mosquitto_message_callback_set(_client, [](mosquitto *, void *self, const mosquitto_message *m) {
            CRoomWatch *watch = static_cast<CRoomWatch *>(self);
            const std::string topic = m->topic, text(static_cast<const char *>(m->payload), m->payloadlen);
            const size_t from = std::strlen("zimbrel/room/"), to = topic.find('/', from);
            std::lock_guard<std::mutex> hold(watch->_lock);
            if (text.rfind("zimbrel1 open ", 0) == 0) watch->_open = topic.substr(from, to - from);
            if (text.rfind("zimbrel1 taken ", 0) == 0) watch->_taken = topic.substr(from, to - from);
        });
        mosquitto_connect_callback_set(_client, [](mosquitto *client, void *, int rc) {
            if (rc == 0) mosquitto_subscribe(client, nullptr, "zimbrel/room/+/state", 1);
        });
        mosquitto_connect(_client, "localhost", testbroker::Port(), 10);
        mosquitto_loop_start(_client);
    }
    ~CRoomWatch() {
        mosquitto_disconnect(_client);
        mosquitto_loop_stop(_client, false);
        mosquitto_destroy(_client);
    }
    std::string open() {
        std::lock_guard<std::mutex> hold(_lock);
        return _open;
    }
    std::string taken() {
        std::lock_guard<std::mutex> hold(_lock);
        return _taken;
    }

private:
    mosquitto *_client;
    std::mutex _lock;
    std::string _open, _taken;
};

bool WaitUntil(const std::function<bool()> &done, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (done()) return true;
        usleep(50 * 1000);
    }
    return done();
}

// Two games meet by a room code through a broker on loopback: the host shows the code it
// got, the other player types it, and both play the match; the code reads taken meanwhile.
TEST(OnlineE2E, HostOnTheInternetAndJoinByCode) {
    if (const std::string missing = testbroker::Missing(); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(testbroker::Start());
    struct sStop {
        ~sStop() { testbroker::Stop(); }
    } stop;
    CRoomWatch rooms;
    sPlayer host, guest;
    ASSERT_TRUE(host.x.ok() && guest.x.ok());
    for (sPlayer *p : {&host, &guest}) {
        std::FILE *f = std::fopen((p->game.folder() + "/online.ini").c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "[online]\nbroker = localhost:%d\nbroker_ca = %s/trusted-ca.crt\n", testbroker::Port(),
                     testbroker::Folder().c_str());
        std::fclose(f);
    }
    const std::vector<std::string> env = {"ZIMBREL_ROOM_ADDRESS=127.0.0.1"};
    ASSERT_TRUE(host.reachOnlineScreen(env)) << "host: no online screen\n" << host.game.log();
    ASSERT_TRUE(guest.reachOnlineScreen(env)) << "guest: no online screen\n" << guest.game.log();
    const std::string port = std::to_string(FreePort());
    host.window.click(250, 193);
    for (int i = 0; i < 5; ++i) host.x.pressKey("BackSpace");
    host.type(port);

    // BY CODE: the online screen slides away for the codes' screen and its row of letters.
    const sRect letters{40, 296, 580, 30};
    for (sPlayer *p : {&host, &guest}) {
        const sImage online = p->x.screenshot();
        p->window.click(535, 440);
        p->window.pointerAway();
        ASSERT_TRUE(p->waitSettled(online, letters)) << "no codes screen\n" << p->game.log();
    }
    host.window.click(320, 165); // HOST ON THE INTERNET
    ASSERT_TRUE(WaitUntil([&] { return !rooms.open().empty(); }, kScreenMs)) << host.game.log();
    const std::string code = rooms.open();
    host.window.pointerAway();

    std::string typed;
    for (char c : code) typed += static_cast<char>(std::tolower(c));
    guest.type(typed);
    guest.x.waitFrames(5);
    const auto clicked = std::chrono::steady_clock::now();
    guest.window.click(320, 238); // JOIN BY CODE
    const sPicture panel = host.window.picture("gfx/panel1.tga");
    ASSERT_TRUE(guest.window.waitShows(panel, kLevelCaption, kScreenMs)) << "guest: no match\n" << guest.game.log();
    std::printf(
        "JOIN BY CODE to the match's screen: %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked).count()));
    ASSERT_TRUE(host.window.waitShows(panel, kLevelCaption, kScreenMs)) << "host: no match\n" << host.game.log();
    EXPECT_TRUE(WaitUntil([&] { return rooms.taken() == code; }, kScreenMs));

    guest.x.pressKey("Escape");
    EXPECT_TRUE(host.window.waitMainMenu(kScreenMs)) << "host: no menu\n" << host.game.log();
    EXPECT_TRUE(guest.window.waitMainMenu(kScreenMs)) << "guest: no menu\n" << guest.game.log();
    EXPECT_TRUE(host.game.running());
    EXPECT_TRUE(guest.game.running());
}

} // namespace
