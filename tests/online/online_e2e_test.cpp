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

#include <cstdio>
#include <string>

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
    bool reachOnlineScreen() {
        const int32_t prefs[7] = {7, 9, 2, 4, 0, 0, 0};
        std::FILE *f = std::fopen((game.folder() + "/prefs.raw").c_str(), "wb");
        if (!f) return false;
        std::fwrite(prefs, sizeof prefs, 1, f);
        std::fclose(f);
        // Probes stay on this machine.
        if (!window.reachMainMenu({"ZIMBREL_PROBE_ADDRESS=127.255.255.255"})) return false;
        window.click(320, 203); // 2 PLAYERS
        if (!window.waitShows(window.menuSheet(), kPreGameHeading, kScreenMs)) return false;
        window.click(535, 440); // ONLINE
        // The pre-game heading slides away for the online screen.
        return window.waitFor([&](const sImage &s) { return !window.shows(s, window.menuSheet(), kPreGameHeading); },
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

} // namespace
