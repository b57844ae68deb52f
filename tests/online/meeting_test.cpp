// Two games meeting by a room code up to their link, through the test broker: the host's
// room gives its loopback address, the joiner connects to it, and the two talk; a code
// in play reads taken; a host whose player never arrives says so.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "match/online/meeting.h"
#include "tests/online/broker.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

sBroker Broker() { return {"localhost", testbroker::Port(), testbroker::Folder() + "/trusted-ca.crt"}; }

// Updates the meetings until the first is past `past` (the second along with it), or
// well after every timeout.
CRoomMeeting::eStep Until(CRoomMeeting &first, CRoomMeeting::eStep past, CRoomMeeting *second = nullptr) {
    const auto end = Clock::now() + ROOM_TIMEOUT + std::chrono::milliseconds(NET_SILENCE_MS) + 3s;
    CRoomMeeting::eStep step;
    while ((step = first.update()) <= past && Clock::now() < end) {
        if (second) second->update();
        std::this_thread::sleep_for(5ms);
    }
    return step;
}

std::unique_ptr<CRoomMeeting> Hosting() {
    auto host = CRoomMeeting::host(Broker(), 0, 0, {"127.0.0.1"});
    EXPECT_EQ(Until(*host, CRoomMeeting::MEET_BROKER), CRoomMeeting::MEET_WAITING) << host->problem();
    return host;
}

TEST(Meeting, TwoGamesMeetByCodeAndTalkOverTheirLink) {
    auto host = Hosting();
    auto joiner = CRoomMeeting::join(Broker(), host->code());
    ASSERT_EQ(Until(*joiner, CRoomMeeting::MEET_CONNECTING, host.get()), CRoomMeeting::MEET_CONNECTED)
        << joiner->problem();
    ASSERT_EQ(Until(*host, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_CONNECTED) << host->problem();
    EXPECT_EQ(joiner->trying(), "127.0.0.1:" + std::to_string(host->link().port()));

    const std::vector<uint8_t> said = {'Z', 'B', 1, 2, 3};
    joiner->link().send(said, true);
    std::vector<uint8_t> heard;
    const auto end = Clock::now() + 5s;
    while (!host->link().receive(&heard) && Clock::now() < end) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(heard, said);

    // While the host plays, its code is used.
    auto late = CRoomMeeting::join(Broker(), host->code());
    EXPECT_EQ(Until(*late, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_FAILED);
    EXPECT_EQ(late->problem(), "This code is taken.");
}

TEST(Meeting, AHostWhosePlayerNeverArrivesSaysSo) {
    auto host = Hosting();
    // A joiner that takes the room and never connects.
    auto taker = CRendezvous::join(Broker(), host->code(), "-");
    const auto end = Clock::now() + ROOM_TIMEOUT;
    while (taker->update() != CRendezvous::ROOM_MET && Clock::now() < end) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(taker->update(), CRendezvous::ROOM_MET) << taker->problem();
    const auto met = Clock::now();
    EXPECT_EQ(Until(*host, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_FAILED);
    EXPECT_EQ(host->problem(), "The player who took the code could not reach this machine.");
    EXPECT_LE(Clock::now() - met, std::chrono::milliseconds(NET_SILENCE_MS + ROOM_ARRIVAL_MARGIN_MS) + 1s);
}

TEST(Meeting, ProblemsAreSentencesForTheScreen) {
    auto joiner = CRoomMeeting::join(sBroker{}, "ACDEFG");
    EXPECT_EQ(joiner->update(), CRoomMeeting::MEET_FAILED);
    EXPECT_EQ(joiner->problem(), "No broker is set in online.ini.");
}

} // namespace
