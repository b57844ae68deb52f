// One game's side of a meeting by room code, headless, for the NAT test: hosts (printing
// "code XXXXXX" once the broker holds it) or joins a code, then plays ping-pong over the
// link on the path found, printing "path direct" or "path relayed", the round trips and
// the bytes on the wire; then both play a match of the rules' own over it (keys held at
// random, the rollback comparing both wells every second) and save its replay.
//   zimbrel_meet_tool host|join CODE BROKER CA STUN RELAY REPLAY
// The relay's user and password come from ZIMBREL_TEST_RELAY_USER and
// ZIMBREL_TEST_RELAY_PASSWORD (never on the command line, which others may read).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fstream>
#include <random>

#include "match/online/meeting.h"
#include "match/online/rollback.h"
#include "match/rules/replay_file.h"
#include "tests/online/machine_core.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPings = 100;
// The match: frames both sides play, the host's choices (blob mode, both players' own
// handling), and how long it may take.
constexpr uint32_t kFrames = 3000;
const sNetStart kStart = {0xC0FFEEu, 0, 2, 3, 3, 0, {{0, 0, 0, 2}, {0, 0, 0, 2}}, 0};
constexpr auto kMatchTime = 60s;

// Plays the match over the link; false with the reason said.
bool PlayMatch(CNetLink &link, bool hosting, const char *replayFile) {
    sMachineCore::start = kStart;
    sMachineCore core;
    CRollback<sMachineCore> rollback(core, hosting ? 0 : 1, 480, 0);
    std::mt19937 random(hosting ? 21 : 22);
    uint8_t held = 0;
    int holdFor = 0;
    uint64_t sent0 = 0, received0 = 0;
    link.traffic(&sent0, &received0);
    const auto end = Clock::now() + kMatchTime;
    // Until both have every frame: this side's confirmed, and a while after for the other's.
    for (int after = 0; after < 300 && Clock::now() < end; after += rollback.confirmed() >= kFrames) {
        if (link.state() != LINK_CONNECTED) {
            std::printf("failed link lost: %s\n", link.message().c_str());
            return false;
        }
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 256 && link.receive(&bytes); ++i) {
            sNetPacket packet;
            if (DecodePacket(bytes.data(), bytes.size(), &packet) == DECODE_OK) rollback.take(packet);
        }
        if (rollback.roundOverConfirmed()) {
            core.closeRound();
            rollback.roundClosed();
        }
        for (int i = 0; i < 4 && rollback.played() < kFrames && rollback.mayPlay(); ++i) {
            if (--holdFor <= 0) {
                held = static_cast<uint8_t>(random() & NET_KEY_BITS);
                holdFor = 1 + static_cast<int>(random() % 40);
            }
            rollback.play(held);
        }
        link.send(EncodePacket(rollback.keysPacket()), false);
        sNetPacket sum;
        while (rollback.checksumPacket(&sum)) link.send(EncodePacket(sum), true);
        std::this_thread::sleep_for(1ms);
    }
    if (rollback.confirmed() < kFrames || rollback.mismatch() != -1) {
        std::printf("failed the match: %u frames confirmed, wells differing at %lld\n", rollback.confirmed(),
                    static_cast<long long>(rollback.mismatch()));
        return false;
    }
    uint64_t sent = 0, received = 0;
    link.traffic(&sent, &received);
    std::printf("match_frames %u\nmatch_bytes_per_frame_sent %.1f\nmatch_bytes_per_frame_received %.1f\n",
                rollback.confirmed(), static_cast<double>(sent - sent0) / rollback.confirmed(),
                static_cast<double>(received - received0) / rollback.confirmed());
    rollback.backToConfirmed();
    RestoreMatchSnapshot(core.mine);
    sReplay recorded;
    if (!core.recorder.Finish(&recorded)) {
        std::printf("failed no replay\n");
        return false;
    }
    std::ofstream(replayFile) << WriteReplay(recorded);
    return true;
}

const char *Env(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s host|join CODE BROKER CA STUN RELAY REPLAY\n", argv[0]);
        return 2;
    }
    const bool hosting = std::string(argv[1]) == "host";
    sBroker broker;
    if (!ReadBrokerAddress(argv[3], &broker)) return 2;
    broker.caFile = argv[4];
    sIceServers servers;
    if (*argv[5] && !ReadServerAddress(argv[5], 3478, &servers.stunHost, &servers.stunPort)) return 2;
    if (*argv[6] && !ReadServerAddress(argv[6], 3478, &servers.turnHost, &servers.turnPort)) return 2;
    servers.turnUser = Env("ZIMBREL_TEST_RELAY_USER");
    servers.turnPassword = Env("ZIMBREL_TEST_RELAY_PASSWORD");

    const auto started = Clock::now();
    std::unique_ptr<CRoomMeeting> meeting =
        hosting ? CRoomMeeting::host(broker, 0, servers, {}) : CRoomMeeting::join(broker, argv[2], servers, {});
    bool said = false;
    CRoomMeeting::eStep step, last = CRoomMeeting::MEET_BROKER;
    const auto end = Clock::now() + 30s;
    while ((step = meeting->update()) != CRoomMeeting::MEET_CONNECTED && step != CRoomMeeting::MEET_FAILED &&
           Clock::now() < end) {
        if (step != last) {
            // When each step began, for the note's timings.
            std::fprintf(stderr, "step %d at %lld ms\n", static_cast<int>(step),
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));
            last = step;
        }
        if (hosting && step == CRoomMeeting::MEET_WAITING && !said) {
            std::printf("code %s\n", meeting->code().c_str());
            std::fflush(stdout);
            said = true;
        }
        std::this_thread::sleep_for(2ms);
    }
    if (step != CRoomMeeting::MEET_CONNECTED) {
        std::printf("failed %s\n", meeting->problem().c_str());
        return 1;
    }
    std::printf(
        "path %s\nhandshake_ms %u\nmet_ms %lld\n", meeting->relayed() ? "relayed" : "direct", meeting->handshakeMs(),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));
    CNetLink &link = meeting->link();
    // The joiner pings, the host answers each at once, both until the last.
    std::vector<double> trips;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kPings; ++i) {
        const auto sent = Clock::now();
        if (!hosting) link.send({'P', static_cast<uint8_t>(i)}, true);
        bool heard = false;
        while (!heard && Clock::now() - sent < 5s) {
            while (link.receive(&bytes)) {
                if (bytes.size() != 2 || bytes[1] != static_cast<uint8_t>(i)) continue;
                if (hosting) link.send(bytes, true);
                heard = true;
            }
            if (!heard) std::this_thread::sleep_for(200us);
        }
        if (!heard) {
            std::printf("failed no answer to ping %d\n", i);
            return 1;
        }
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    uint64_t out = 0, in = 0;
    link.traffic(&out, &in);
    if (!hosting) {
        std::sort(trips.begin(), trips.end());
        std::printf("rtt_median_ms %.2f\nbytes_sent %llu\nbytes_received %llu\n", trips[trips.size() / 2],
                    static_cast<unsigned long long>(out), static_cast<unsigned long long>(in));
    }
    if (!PlayMatch(link, hosting, argv[7])) return 1;
    // Leaves only once the other side had its last answer.
    std::this_thread::sleep_for(300ms);
    link.close();
    std::printf("done\n");
    return 0;
}
