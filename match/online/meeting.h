#ifndef ZIMBREL_MATCH_ONLINE_MEETING_H
#define ZIMBREL_MATCH_ONLINE_MEETING_H

// Two games meeting by a room code, up to their connected link. The host listens on its
// port and its room gives the joiner the host's addresses on it; the joiner's room finds
// them and its link tries each in turn until one answers. Nothing here blocks: update()
// once a frame. The host's room lives as long as the meeting, so a code reads "taken"
// while its host plays.

#include <memory>
#include <string>
#include <vector>

#include "match/online/link.h"
#include "match/online/rendezvous.h"

// Once a player took the code, how long the host waits for it to arrive beyond the
// joins it may try, one an address.
constexpr uint32_t ROOM_ARRIVAL_MARGIN_MS = 1000;
// The most of a host's addresses its room names.
constexpr size_t ROOM_MOST_ADDRESSES = 4;

class CRoomMeeting {
public:
    enum eStep {
        MEET_BROKER,     // the room is being made or looked for on the broker
        MEET_WAITING,    // host: the code is on the broker, for a joiner to take
        MEET_CONNECTING, // the room met; the joiner's link is on its way (trying() says where)
        MEET_CONNECTED,  // link() is the match's
        MEET_FAILED,     // problem() says why, as a sentence for the screen
    };

    // Hosts on the port (0: any free one) with up to `watchers` watchers, its room
    // naming these addresses of the machine on the link's port.
    static std::unique_ptr<CRoomMeeting> host(const sBroker &broker, uint16_t port, size_t watchers,
                                              const std::vector<std::string> &addresses);
    static std::unique_ptr<CRoomMeeting> join(const sBroker &broker, const std::string &code);
    CRoomMeeting(const CRoomMeeting &) = delete;
    CRoomMeeting &operator=(const CRoomMeeting &) = delete;

    eStep update();
    const std::string &code() const { return _code; }
    const std::string &problem() const { return _problem; }
    // The joiner's address being tried.
    const std::string &trying() const { return _trying; }
    CNetLink &link() { return *_link; }

private:
    CRoomMeeting(bool hosting, const std::string &code) : _hosting(hosting), _code(code) {}
    eStep fail(const std::string &problem);
    eStep updateHost();
    eStep updateJoiner();

    const bool _hosting;
    const std::string _code;
    std::unique_ptr<CRendezvous> _room;
    std::unique_ptr<CNetLink> _link;
    eStep _step = MEET_BROKER;
    std::string _problem;
    std::vector<std::string> _addresses; // the joiner's, from the room
    size_t _next = 0;
    std::string _trying;
    std::string _linkProblem;
    uint32_t _metAt = 0;
    uint32_t _arrivalMs = 0; // the host's wait for its player, by the addresses it gave
};

// The rendezvous' problem as a sentence for the screen.
std::string RoomSentence(const std::string &problem);

#endif
