/*
 * Takes two machines from a room code to a connected link, one non-blocking update() at a time.
 * The SDP that _ice gathers goes into the room behind the "ice:" tag, the other side's comes back
 * through takeRemote(), and the link then runs over the loopback ports of the finished path. The
 * factories hand back a meeting even when it has already failed, so callers learn of trouble from
 * update() and problem(). _met records that the room did its work, and MEET_FAILED is final.
 */
#include "match/online/meeting.h"

#include <cctype>

namespace {

// A room's address word: libnice's SDP, base64.
constexpr const char kIce[] = "ice:";
// Said at once, before anything is gathered.
constexpr const char kNoBroker[] = "no broker is set in online.ini";

} // namespace

// "no broker is set" becomes "No broker is set."; an empty problem returns early because substr(1)
// would throw on it. The cast to unsigned char matters since toupper is undefined for negative
// values.
std::string RoomSentence(const std::string &problem) {
    if (problem.empty()) return problem;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0]))) + problem.substr(1) + ".";
}

std::unique_ptr<CRoomMeeting> CRoomMeeting::host(const sBroker &broker, size_t watchers, const sIceServers &servers,
                                                 const std::vector<std::string> &addresses) {
    std::unique_ptr<CRoomMeeting> meeting(new CRoomMeeting(true, broker, NewRoomCode()));
    if (broker.host.empty()) {
        meeting->fail(RoomSentence(kNoBroker));
        return meeting;
    }
    meeting->_link = std::make_unique<CNetLink>();
    std::string error;
    // Any free port: only the path reaches it, through the loopback.
    if (!meeting->_link->host(0, &error, watchers)) {
        meeting->fail(error);
        return meeting;
    }
    meeting->_ice = std::make_unique<CIcePath>(false, servers, addresses);
    // The link must be listening by now: asked for port 0, it knows its real port only after
    // host() succeeds.
    meeting->_ice->passToLibraryPort(meeting->_link->port());
    return meeting;
}

std::unique_ptr<CRoomMeeting> CRoomMeeting::join(const sBroker &broker, const std::string &code,
                                                 const sIceServers &servers,
                                                 const std::vector<std::string> &addresses) {
    std::unique_ptr<CRoomMeeting> meeting(new CRoomMeeting(false, broker, code));
    if (broker.host.empty()) {
        meeting->fail(RoomSentence(kNoBroker));
        return meeting;
    }
    // No link yet: updateJoiner() makes it once the path is ready and has a loopback port to join.
    meeting->_ice = std::make_unique<CIcePath>(true, servers, addresses);
    return meeting;
}

CRoomMeeting::eStep CRoomMeeting::fail(const std::string &problem) {
    _step = MEET_FAILED;
    _problem = problem;
    return _step;
}

bool CRoomMeeting::takeRemote(const std::string &address) {
    // rfind from position 0 matches the tag at the very start only. sizeof counts the closing
    // null, so 5 - 1 = 4 characters are cut and "ice:QUJD" passes on "QUJD".
    if (address.rfind(kIce, 0) == 0 && _ice->remoteSdp(address.substr(sizeof kIce - 1))) return true;
    fail(_hosting ? "The player who took the code sent what this game cannot read."
                  : "The host of this code sent what this game cannot read.");
    return false;
}

CRoomMeeting::eStep CRoomMeeting::update() {
    // Also guards the next line: a meeting that failed for want of a broker has no _ice.
    if (_step == MEET_FAILED) return _step;
    const CIcePath::eState path = _ice->update();
    if (path == CIcePath::ICE_FAILED) return fail(RoomSentence(_ice->problem()));
    // Gathered: the room opens, or is asked, with this side's SDP.
    if (!_room && !_met) {
        if (path == CIcePath::ICE_GATHERING) return _step;
        const std::string sdp = _ice->localSdp();
        if (sdp.empty()) return fail("This machine has too many addresses to send.");
        // Happens once. The joiner drops its room after the meeting, and without _met in the
        // condition above it would ask for the room again.
        _room =
            _hosting ? CRendezvous::host(_broker, _code, kIce + sdp) : CRendezvous::join(_broker, _code, kIce + sdp);
    }
    return _hosting ? updateHost() : updateJoiner();
}

CRoomMeeting::eStep CRoomMeeting::updateHost() {
    // The room is serviced even after the link connects, but its failure then no longer ends the
    // meeting.
    const CRendezvous::eState room = _room->update();
    if (_step == MEET_CONNECTED) return _step;
    if (room == CRendezvous::ROOM_FAILED) return fail(RoomSentence(_room->problem()));
    const ENUM_LINKSTATE linked = _link->state();
    if (linked == LINK_CONNECTED) return _step = MEET_CONNECTED;
    if (linked == LINK_CLOSED) return fail(_link->message());
    if (room != CRendezvous::ROOM_MET) return _step = room == CRendezvous::ROOM_WAITING ? MEET_WAITING : MEET_BROKER;
    if (!_met) {
        // Set first, so the other side's SDP is handed over a single time.
        _met = true;
        if (!takeRemote(_room->peerAddress())) return _step;
    }
    if (_ice->update() == CIcePath::ICE_READY) {
        if (!_readyAt) _readyAt = BootClockMs();
        // The wait runs from the first update that saw the path ready: 5000 + 1000 ms, so ready at
        // 20000 fails once the clock passes 26000. Unsigned subtraction keeps this right when the
        // clock wraps.
        if (BootClockMs() - _readyAt > ROOM_ARRIVAL_MS) return fail("The player who took the code did not come.");
    }
    return _step = MEET_CONNECTING;
}

CRoomMeeting::eStep CRoomMeeting::updateJoiner() {
    if (_room) {
        const CRendezvous::eState room = _room->update();
        if (room == CRendezvous::ROOM_FAILED) return fail(RoomSentence(_room->problem()));
        if (room != CRendezvous::ROOM_MET) return _step;
        _met = true;
        // A copy, since the room it came from is destroyed on the next line.
        const std::string host = _room->peerAddress();
        _room.reset();
        if (!takeRemote(host)) return _step;
    }
    if (!_link && _ice->update() == CIcePath::ICE_READY) {
        _link = std::make_unique<CNetLink>();
        std::string error;
        if (!_link->join("127.0.0.1:" + std::to_string(_ice->loopbackPort()), 0, &error)) return fail(error);
        _joinedAt = BootClockMs();
    }
    if (_link) {
        const ENUM_LINKSTATE linked = _link->state();
        if (linked == LINK_CONNECTED) {
            _handshakeMs = BootClockMs() - _joinedAt;
            return _step = MEET_CONNECTED;
        }
        if (linked == LINK_CLOSED) return fail(_link->message());
    }
    return _step = MEET_CONNECTING;
}
