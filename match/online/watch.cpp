/*
 * Carries a match to its watchers as a stream of packets: CWatchers cuts the final frames into
 * packets and CWatchFeed gathers them back into key lists. A pass of pump() first lets joiners in
 * and leavers out, then reads acknowledgements, then drops laggards and sends more, so each
 * sending window starts from the newest acknowledged count. The feed refuses frames or answers
 * that come before the start. Id 0 addresses every watcher at once.
 */
#include "match/online/watch.h"

#include <algorithm>

#include "match/online/link.h"

void CWatchers::send(uint32_t id, const sNetPacket &packet) { _link.sendToWatcher(id, EncodePacket(packet)); }

void CWatchers::sendName(uint32_t id, int side) { send(id, NetNamePacket(side, _names[side])); }

void CWatchers::setName(int side, const std::string &name) {
    if (_names[side] == name) return;
    _names[side] = name;
    if (!_watchers.empty()) sendName(0, side);
}

// Erasing shifts the later watchers down by one and invalidates iterators, so callers must leave
// the dropped entry at once and not advance their index.
void CWatchers::drop(size_t index, uint8_t why) {
    _link.dropWatcher(_watchers[index].id, why);
    (why == HELLO_TOO_SLOW ? _droppedSlow : _droppedMisbehaving)++;
    _watchers.erase(_watchers.begin() + static_cast<std::ptrdiff_t>(index));
}

void CWatchers::pump(const std::vector<uint8_t> &left, const std::vector<uint8_t> &right) {
    // The host's screens between rounds hold its loop: no watcher stalled meanwhile.
    const uint32_t now = BootClockMs();
    // After a gap of, say, 6000 ms the 5000 ms stall limit would drop anyone with frames
    // outstanding, so the acknowledgement clocks restart.
    if (now - _lastPass > 1000)
        for (sWatcher &w : _watchers) w.ackedAt = now;
    _lastPass = now;
    for (uint32_t id : _link.newWatchers()) {
        _watchers.push_back({id, 0, 0, BootClockMs(), false});
        sNetPacket p{};
        p.kind = PACKET_WATCH_START;
        p.start = _start;
        send(id, p);
        for (int side = 0; side < 2; ++side) sendName(id, side);
    }
    for (uint32_t id : _link.goneWatchers())
        _watchers.erase(
            std::remove_if(_watchers.begin(), _watchers.end(), [id](const sWatcher &w) { return w.id == id; }),
            _watchers.end());

    // A watcher only acknowledges, and only what it was sent.
    uint32_t id;
    std::vector<uint8_t> bytes;
    while (_link.receiveFromWatcher(&id, &bytes)) {
        auto it = std::find_if(_watchers.begin(), _watchers.end(), [id](const sWatcher &w) { return w.id == id; });
        // An id no longer in the list, such as one dropped earlier in this loop, is ignored.
        if (it == _watchers.end()) continue;
        sNetPacket packet;
        const bool decoded = DecodePacket(bytes.data(), bytes.size(), &packet) == DECODE_OK;
        // A machine that joins sends its handling before it knows it watches.
        if (decoded && packet.kind == PACKET_HANDLING) continue;
        const bool ack = decoded && packet.kind == PACKET_WATCHED;
        // Keeps acked from passing sent: with 300 frames sent, acknowledging 301 drops the
        // watcher.
        if (!ack || packet.watched > it->sent) {
            drop(static_cast<size_t>(it - _watchers.begin()), HELLO_MISBEHAVED);
            continue;
        }
        // A repeated or older count is harmless but does not restart the stall clock.
        if (packet.watched > it->acked) {
            it->acked = packet.watched;
            it->ackedAt = BootClockMs();
        }
    }

    const uint32_t final = static_cast<uint32_t>(std::min(left.size(), right.size()));
    for (size_t i = 0; i < _watchers.size();) {
        sWatcher &w = _watchers[i];
        // Stays set once reached. At 2000 final frames it takes 1290 acknowledged; from then on a
        // lag over 1420 frames drops the watcher, while a joiner still catching up is spared that
        // limit.
        if (w.acked + NET_WATCH_WINDOW_FRAMES >= final) w.caughtUp = true;
        // The clock is read afresh because ackedAt may be later than the pass's first reading, and
        // the unsigned difference would then wrap to a huge wait.
        const bool stalled = w.sent > w.acked && BootClockMs() - w.ackedAt > NET_WATCH_STALL_MS;
        if (stalled || (w.caughtUp && final - w.acked > 2 * NET_WATCH_WINDOW_FRAMES)) {
            drop(i, HELLO_TOO_SLOW);
            continue;
        }
        // With 1000 acknowledged and 5000 final, sending stops at 1710 until more is acknowledged.
        const uint32_t until = std::min(final, w.acked + NET_WATCH_WINDOW_FRAMES);
        for (int32_t n = 0; n < NET_WATCH_PACKETS_PER_PASS && w.sent < until; ++n) {
            // Nothing waited for it: the clock of its acknowledgements starts now.
            if (w.sent == w.acked) w.ackedAt = BootClockMs();
            sNetPacket p{};
            p.kind = PACKET_FRAMES;
            p.frames.firstFrame = w.sent;
            p.frames.count = static_cast<uint8_t>(std::min<uint32_t>(until - w.sent, NET_MAX_KEYS_PER_PACKET));
            std::copy_n(left.begin() + w.sent, p.frames.count, p.frames.keys[0]);
            std::copy_n(right.begin() + w.sent, p.frames.count, p.frames.keys[1]);
            send(w.id, p);
            w.sent += p.frames.count;
        }
        ++i;
    }
}

void CWatchers::wentOn(bool goOn) {
    sNetPacket p{};
    p.kind = PACKET_CONTINUE;
    p.goOn = goOn ? 1 : 0;
    send(0, p);
}

void CWatchers::end(ENUM_LEAVE why) {
    sNetPacket p{};
    p.kind = PACKET_LEAVE;
    p.leave = why;
    send(0, p);
}

CWatchFeed::ENUM_TAKEN CWatchFeed::take(const sNetPacket &packet) {
    switch (packet.kind) {
    case PACKET_WATCH_START:
        if (_started) return BROKEN;
        _started = true;
        _start = packet.start;
        return TAKEN;
    case PACKET_NAME: _names[packet.name.side].assign(packet.name.text, packet.name.length); return TAKEN;
    case PACKET_FRAMES:
        // Sent reliably and in order: each run follows the last.
        if (!_started || packet.frames.firstFrame != received()) return BROKEN;
        for (int side = 0; side < 2; ++side)
            _keys[side].insert(_keys[side].end(), packet.frames.keys[side],
                               packet.frames.keys[side] + packet.frames.count);
        return TAKEN;
    case PACKET_CONTINUE:
        if (!_started) return BROKEN;
        _answers.push_back(packet.goOn != 0);
        return TAKEN;
    case PACKET_LEAVE: _endedBy = static_cast<ENUM_LEAVE>(packet.leave); return ENDED;
    default: return BROKEN;
    }
}

// Answers queue up until asked for, so several arriving together are handed out one per call, in
// order.
bool CWatchFeed::nextAnswer(bool *goOn) {
    if (_answersTaken == _answers.size()) return false;
    *goOn = _answers[_answersTaken++];
    return true;
}

bool CWatchFeed::ackPacket(sNetPacket *out) {
    const uint32_t now = BootClockMs();
    if (received() == _acked || now - _ackedAt < NET_WATCH_ACK_MS) return false;
    // Counted as acknowledged once handed out, so the caller must send it. The count is a running
    // total, so frames that arrive in several packets within 100 ms need only one acknowledgement.
    _acked = received();
    _ackedAt = now;
    out->kind = PACKET_WATCHED;
    out->watched = _acked;
    return true;
}

const char *WatchEndMessage(ENUM_LEAVE why) {
    switch (why) {
    case LEAVE_ESCAPE:
    case LEAVE_CLOSED: return "A player left the match.";
    case LEAVE_MISMATCH: return "The two games no longer agree: the match is stopped.";
    case LEAVE_DECLINED: return "The players do not go on.";
    }
    return "The match is over.";
}

// Nothing waiting gives 0, up to 8 gives 1, 9 to 71 gives 2, and 72 or more gives 8.
uint32_t WatchFramesThisPass(uint32_t waiting) {
    // A screen slower than the players' (a busy machine) falls behind a frame now and then.
    constexpr uint32_t kSecond = 71, kFastest = 8, kMoment = 8;
    if (waiting > kSecond) return std::min(waiting, kFastest);
    return std::min<uint32_t>(waiting, waiting > kMoment ? 2 : 1);
}
