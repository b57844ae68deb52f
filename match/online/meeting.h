#ifndef ZIMBREL_MATCH_ONLINE_MEETING_H
#define ZIMBREL_MATCH_ONLINE_MEETING_H

// Two games meeting by a room code, up to their connected link. Each side gathers its
// ICE candidates (icepath.h) first; the host then opens its room with its SDP, the
// joiner asks with its own, and once the room met both run the connectivity checks.
// On the path found (direct, or through the relay) the joiner's link joins the host's,
// which listens on a port of its own that only the path reaches. Nothing here blocks:
// update() once a frame. The host's room lives as long as the meeting, so a code reads
// "taken" while its host plays.

#include <memory>
#include <string>
#include <vector>

#include "match/online/icepath.h"
#include "match/online/link.h"
#include "match/online/rendezvous.h"

// Once the path is found, how long the host waits for the joiner's link.
constexpr uint32_t ROOM_ARRIVAL_MS = NET_SILENCE_MS + 1000;

class CRoomMeeting {
public:
    enum eStep {
        MEET_BROKER,     // gathering, then the room being made or looked for on the broker
        MEET_WAITING,    // host: the code is on the broker, for a joiner to take
        MEET_CONNECTING, // the room met: the checks, then the link
        MEET_CONNECTED,  // link() is the match's
        MEET_FAILED,     // problem() says why, as a sentence for the screen
    };

    // `addresses`: the machine's addresses to gather on (its interfaces' when empty).
    static std::unique_ptr<CRoomMeeting> host(const sBroker &broker, size_t watchers, const sIceServers &servers,
                                              const std::vector<std::string> &addresses);
    static std::unique_ptr<CRoomMeeting> join(const sBroker &broker, const std::string &code,
                                              const sIceServers &servers, const std::vector<std::string> &addresses);
    CRoomMeeting(const CRoomMeeting &) = delete;
    CRoomMeeting &operator=(const CRoomMeeting &) = delete;

    eStep update();
    const std::string &code() const { return _code; }
    const std::string &problem() const { return _problem; }
    // Once connected: whether the path goes through the relay.
    bool relayed() { return _ice && _ice->relayed(); }
    // The joiner's: the link's handshake on the path, one round trip (0 for the host,
    // whose link measures it only later).
    uint32_t handshakeMs() const { return _handshakeMs; }
    CNetLink &link() { return *_link; }

private:
    CRoomMeeting(bool hosting, const sBroker &broker, const std::string &code)
        : _hosting(hosting), _broker(broker), _code(code) {}
    eStep fail(const std::string &problem);
    // The other side's SDP from the room; false (failed) when it cannot be read.
    bool takeRemote(const std::string &address);
    eStep updateHost();
    eStep updateJoiner();

    const bool _hosting;
    const sBroker _broker;
    const std::string _code;
    std::unique_ptr<CIcePath> _ice;
    std::unique_ptr<CRendezvous> _room;
    std::unique_ptr<CNetLink> _link;
    eStep _step = MEET_BROKER;
    std::string _problem;
    bool _met = false;
    uint32_t _readyAt = 0;
    uint32_t _joinedAt = 0;
    uint32_t _handshakeMs = 0;
};

// The rendezvous' problem as a sentence for the screen.
std::string RoomSentence(const std::string &problem);

#endif
