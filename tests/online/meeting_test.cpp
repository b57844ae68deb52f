// Two games meeting by a room code up to their link, through the test broker: both gather
// their ICE candidates on loopback, exchange them in the room, find the direct path and
// talk over the link on it; a code in play reads taken; a joiner that sends junk, or
// vanishes during the checks, is said within the checks' time.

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
    auto host = CRoomMeeting::host(Broker(), 0, {}, {"127.0.0.1"});
    EXPECT_EQ(Until(*host, CRoomMeeting::MEET_BROKER), CRoomMeeting::MEET_WAITING) << host->problem();
    return host;
}

TEST(Meeting, TwoGamesMeetByCodeAndTalkOverTheirLink) {
    auto host = Hosting();
    auto joiner = CRoomMeeting::join(Broker(), host->code(), {}, {"127.0.0.1"});
    ASSERT_EQ(Until(*joiner, CRoomMeeting::MEET_CONNECTING, host.get()), CRoomMeeting::MEET_CONNECTED)
        << joiner->problem();
    ASSERT_EQ(Until(*host, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_CONNECTED) << host->problem();
    EXPECT_FALSE(joiner->relayed());
    EXPECT_FALSE(host->relayed());

    const std::vector<uint8_t> said = {'Z', 'B', 1, 2, 3};
    joiner->link().send(said, true);
    std::vector<uint8_t> heard;
    const auto end = Clock::now() + 5s;
    while (!host->link().receive(&heard) && Clock::now() < end) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(heard, said);

    // While the host plays, its code is used.
    auto late = CRoomMeeting::join(Broker(), host->code(), {}, {"127.0.0.1"});
    EXPECT_EQ(Until(*late, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_FAILED);
    EXPECT_EQ(late->problem(), "This code is taken.");
}

// Takes the host's room as a joiner would, saying `address`.
void TakeRoom(const std::string &code, const std::string &address, std::unique_ptr<CRendezvous> *taker) {
    *taker = CRendezvous::join(Broker(), code, address);
    const auto end = Clock::now() + ROOM_TIMEOUT;
    while ((*taker)->update() != CRendezvous::ROOM_MET && Clock::now() < end) std::this_thread::sleep_for(5ms);
    EXPECT_EQ((*taker)->update(), CRendezvous::ROOM_MET) << (*taker)->problem();
}

TEST(Meeting, AJoinerThatSendsJunkOrVanishesDuringTheChecksIsSaid) {
    {
        auto host = Hosting();
        std::unique_ptr<CRendezvous> taker;
        TakeRoom(host->code(), "ice:bm90IGFuIFNEUA==", &taker);
        EXPECT_EQ(Until(*host, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_FAILED);
        EXPECT_EQ(host->problem(), "The player who took the code sent what this game cannot read.");
    }
    // A real joiner's candidates, and then nothing: it is gone before the checks.
    auto host = Hosting();
    std::string sdp;
    {
        CIcePath gone(true, {}, {"127.0.0.1"});
        const auto end = Clock::now() + std::chrono::milliseconds(ICE_GATHER_MS) + 1s;
        while (gone.update() == CIcePath::ICE_GATHERING && Clock::now() < end) std::this_thread::sleep_for(5ms);
        sdp = gone.localSdp();
    }
    ASSERT_FALSE(sdp.empty());
    std::unique_ptr<CRendezvous> taker;
    TakeRoom(host->code(), "ice:" + sdp, &taker);
    const auto met = Clock::now();
    EXPECT_EQ(Until(*host, CRoomMeeting::MEET_CONNECTING), CRoomMeeting::MEET_FAILED);
    EXPECT_EQ(host->problem(), "No way through to the other machine was found.");
    EXPECT_LE(Clock::now() - met, std::chrono::milliseconds(ICE_CHECK_MS) + 1s);
}

TEST(Meeting, ProblemsAreSentencesForTheScreen) {
    auto joiner = CRoomMeeting::join(sBroker{}, "ACDEFG", {}, {"127.0.0.1"});
    EXPECT_EQ(joiner->update(), CRoomMeeting::MEET_FAILED);
    EXPECT_EQ(joiner->problem(), "No broker is set in online.ini.");
}

} // namespace
