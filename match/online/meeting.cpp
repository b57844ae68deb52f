#include "match/online/meeting.h"

#include <cctype>

#include "match/online/packet.h"

namespace {

std::vector<std::string> Split(const std::string &text, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

} // namespace

std::string RoomSentence(const std::string &problem) {
    if (problem.empty()) return problem;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0]))) + problem.substr(1) + ".";
}

std::unique_ptr<CRoomMeeting> CRoomMeeting::host(const sBroker &broker, uint16_t port, size_t watchers,
                                                 const std::vector<std::string> &addresses) {
    std::unique_ptr<CRoomMeeting> meeting(new CRoomMeeting(true, NewRoomCode()));
    meeting->_link = std::make_unique<CNetLink>();
    std::string error;
    if (!meeting->_link->host(port, &error, watchers)) {
        meeting->fail(error);
        return meeting;
    }
    // The addresses, comma-separated, each on the port the link listens on.
    std::string list;
    size_t given = 0;
    for (; given < addresses.size() && given < ROOM_MOST_ADDRESSES; ++given)
        list += (list.empty() ? "" : ",") + addresses[given] + ":" + std::to_string(meeting->_link->port());
    meeting->_arrivalMs = NET_SILENCE_MS * static_cast<uint32_t>(given) + ROOM_ARRIVAL_MARGIN_MS;
    if (!IsRoomAddress(list)) {
        meeting->fail("This machine has no network address to give.");
        return meeting;
    }
    meeting->_room = CRendezvous::host(broker, meeting->_code, list);
    return meeting;
}

std::unique_ptr<CRoomMeeting> CRoomMeeting::join(const sBroker &broker, const std::string &code) {
    std::unique_ptr<CRoomMeeting> meeting(new CRoomMeeting(false, code));
    // The host needs nothing of the joiner's but its request: the joiner connects.
    meeting->_room = CRendezvous::join(broker, code, "-");
    return meeting;
}

CRoomMeeting::eStep CRoomMeeting::fail(const std::string &problem) {
    _step = MEET_FAILED;
    _problem = problem;
    return _step;
}

CRoomMeeting::eStep CRoomMeeting::update() {
    if (_step == MEET_FAILED) return _step;
    return _hosting ? updateHost() : updateJoiner();
}

CRoomMeeting::eStep CRoomMeeting::updateHost() {
    const CRendezvous::eState room = _room->update();
    if (_step == MEET_CONNECTED) return _step;
    if (room == CRendezvous::ROOM_FAILED) return fail(RoomSentence(_room->problem()));
    const ENUM_LINKSTATE linked = _link->state();
    if (linked == LINK_CONNECTED) return _step = MEET_CONNECTED;
    if (linked == LINK_CLOSED) return fail(_link->message());
    if (room == CRendezvous::ROOM_MET) {
        if (!_metAt) _metAt = BootClockMs();
        if (BootClockMs() - _metAt > _arrivalMs)
            return fail("The player who took the code could not reach this machine.");
        return _step = MEET_CONNECTING;
    }
    return _step = room == CRendezvous::ROOM_WAITING ? MEET_WAITING : MEET_BROKER;
}

CRoomMeeting::eStep CRoomMeeting::updateJoiner() {
    if (_room) {
        const CRendezvous::eState room = _room->update();
        if (room == CRendezvous::ROOM_FAILED) return fail(RoomSentence(_room->problem()));
        if (room != CRendezvous::ROOM_MET) return _step;
        _addresses = Split(_room->peerAddress(), ',');
        _room.reset();
    }
    if (_link) {
        const ENUM_LINKSTATE linked = _link->state();
        if (linked == LINK_CONNECTED) return _step = MEET_CONNECTED;
        if (linked != LINK_CLOSED) return _step;
        _linkProblem = _link->message();
        _link.reset();
    }
    // The host's addresses in turn, until one answers.
    while (!_link) {
        if (_next == _addresses.size())
            return fail(_addresses.size() > 1 ? "None of the host's addresses answered." : _linkProblem);
        _trying = _addresses[_next++];
        _link = std::make_unique<CNetLink>();
        if (!_link->join(_trying, NET_DEFAULT_PORT, &_linkProblem)) _link.reset();
    }
    return _step = MEET_CONNECTING;
}
