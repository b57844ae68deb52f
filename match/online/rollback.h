#ifndef ZIMBREL_MATCH_ONLINE_ROLLBACK_H
#define ZIMBREL_MATCH_ONLINE_ROLLBACK_H

// Both machines run both boards from one seed, exchanging only each board's keys per
// frame. The local board answers its keys at once; the other board plays on the keys
// its player last held until the real ones arrive. When they differ from that guess,
// the rules go back to the state before the first wrong frame and play forward again;
// the frames played again make no sound. The state before every frame not yet
// confirmed (keys known from both machines) is kept for that.
//
// A round's end is acted on only once it is confirmed: the rules never run past a frame
// on which the round is over, so both machines close the round after the same frame.
//
// With an input delay of d frames (the same on both machines), the keys read on a frame
// steer the frame d later, and the first d frames of both boards are played with no
// keys: each machine's keys reach the other d frames sooner than they are needed, so
// fewer guesses are wrong, for d frames' lag on one's own well.
//
// Core is the rules of one match with:
//   Snapshot save() const; void restore(const Snapshot &);
//   bool step(uint8_t leftKeys, uint8_t rightKeys, bool silent);  // true: the round is over
//   uint32_t checksum() const;   // both wells
//   void confirmed(uint8_t leftKeys, uint8_t rightKeys);  // this frame is final, and the
//       core holds the state after it (after its round's end, when it ended one)

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "match/online/packet.h"

// Frames between two checksums: about a second of play.
constexpr uint32_t NET_CHECKSUM_FRAMES = 70;
// The furthest the local board may run ahead of the other machine's keys (about 340 ms).
constexpr uint32_t NET_PREDICTION_LIMIT = 24;
// Keys or checksums for frames further ahead than this are not a real machine's.
constexpr uint32_t NET_FUTURE_LIMIT = 600;

struct sNetDrops {
    uint32_t undecodable = 0; // bad header, version, kind, size or value
    uint32_t impossible = 0;  // frames far ahead, gaps, acknowledgements of frames never sent
    uint32_t conflicting = 0; // keys for a known frame that differ from the first ones
    uint32_t total() const { return undecodable + impossible + conflicting; }
};

template <class Core>
class CRollback {
public:
    using Snapshot = decltype(std::declval<const Core &>().save());

    // localSide 0: this machine steers the left board.
    CRollback(Core &core, int localSide, uint32_t predictionLimit = NET_PREDICTION_LIMIT, uint8_t inputDelay = 0)
        : _core(core), _localSide(localSide), _limit(predictionLimit), _delay(inputDelay), _local(inputDelay, 0),
          _remote(inputDelay, 0), _remoteHasOurs(inputDelay), _remoteLatest(inputDelay) {
        _states.push_back(core.save());
    }

    // Frames played here so far (the next frame's number).
    uint32_t played() const { return keyFrames() - _delay; }
    uint8_t inputDelay() const { return _delay; }
    // Frames whose keys both machines know.
    uint32_t confirmed() const { return _confirmed; }
    // Frames of the other machine's keys received.
    uint32_t theirFrames() const { return static_cast<uint32_t>(_remote.size()); }
    // Whether a frame may be played now: not past a round's end, not too far ahead of
    // the other machine, and not further ahead of it than it is of us (so both keep
    // one pace).
    bool mayPlay() const {
        if (_overAt) return false;
        const uint32_t theirs = static_cast<uint32_t>(_remote.size());
        if (keyFrames() >= theirs + _limit) return false;
        const int64_t ahead = static_cast<int64_t>(keyFrames()) - theirs;
        const int64_t theyAhead = static_cast<int64_t>(_remoteLatest) - _remoteHasOurs;
        return ahead <= theyAhead + 2;
    }
    // Plays one frame with the local player's keys (on a guess of the other's); the keys
    // steer the frame the input delay later.
    void play(uint8_t keys) {
        _local.push_back(keys & NET_KEY_BITS);
        forward();
    }
    // A decoded packet of the other machine. What no real machine could have sent is
    // dropped and counted.
    void take(const sNetPacket &packet) {
        if (packet.kind == PACKET_KEYS) {
            takeKeys(packet.keys);
        } else if (packet.kind == PACKET_CHECKSUM) {
            if (packet.checksum.frame > played() + NET_FUTURE_LIMIT || packet.checksum.frame % NET_CHECKSUM_FRAMES ||
                packet.checksum.frame == 0) {
                _drops.impossible++;
                return;
            }
            _theirSums[packet.checksum.frame] = packet.checksum.sum;
            compareSums();
        }
    }
    void countUndecodable() { _drops.undecodable++; }
    // The keys packet to send each frame: the local frames not yet acknowledged (none
    // at all makes it an acknowledgement and a sign of life).
    sNetPacket keysPacket() const {
        sNetPacket out{};
        out.kind = PACKET_KEYS;
        out.keys.firstFrame = _remoteHasOurs;
        out.keys.received = static_cast<uint32_t>(_remote.size());
        const uint32_t count = std::min<uint32_t>(keyFrames() - _remoteHasOurs, NET_MAX_KEYS_PER_PACKET);
        out.keys.count = static_cast<uint8_t>(count);
        for (uint32_t i = 0; i < count; ++i) out.keys.keys[i] = _local[_remoteHasOurs + i];
        return out;
    }
    // A confirmed frame's checksum not sent yet, if any.
    bool checksumPacket(sNetPacket *out) {
        auto it = _ourSums.upper_bound(_lastSumSent);
        if (it == _ourSums.end()) return false;
        _lastSumSent = it->first;
        out->kind = PACKET_CHECKSUM;
        out->checksum = {it->first, it->second};
        return true;
    }

    // The round's end is confirmed: the core holds that state; the game closes the
    // round on it (award, reset) and then calls roundClosed().
    bool roundOverConfirmed() const { return _overAt && _confirmed == _overAt; }
    void roundClosed() {
        // The round's last frame counts as final once its round is closed.
        if (_reported + 1 == _confirmed) report(_reported);
        _states.assign(1, _core.save());
        _usedRemote.clear();
        _overAt = 0;
        forward();
    }

    // Puts the core back to the last confirmed frame's state, which the match ends on.
    void backToConfirmed() { _core.restore(_states.front()); }

    // The frame of the first checksum the two machines disagree on, or -1.
    int64_t mismatch() const { return _mismatch; }
    const sNetDrops &drops() const { return _drops; }
    // Frames played again because a guess was wrong, and the most at once.
    uint64_t replayedFrames() const { return _replayed; }
    uint32_t deepestReplay() const { return _deepest; }
    // Keeps the checksum of every confirmed frame (for the tests and the benchmark);
    // call before the first frame.
    void keepEveryChecksum() { _everySum = true; }
    const std::vector<uint32_t> &everyConfirmedChecksum() const { return _everyConfirmedSum; }
    // Every frame's keys of one board (0 left, 1 right), as far as known.
    const std::vector<uint8_t> &keysOf(int side) const { return side == _localSide ? _local : _remote; }

private:
    uint32_t simulated() const { return _confirmed + static_cast<uint32_t>(_states.size()) - 1; }
    // Frames of local keys read, the input delay's silent ones first.
    uint32_t keyFrames() const { return static_cast<uint32_t>(_local.size()); }

    void takeKeys(const sNetKeys &keys) {
        const uint64_t end = static_cast<uint64_t>(keys.firstFrame) + keys.count;
        // The other machine sends from what we acknowledged, so a gap is not its doing.
        if (keys.firstFrame > _remote.size() || end > keyFrames() + static_cast<uint64_t>(NET_FUTURE_LIMIT) ||
            keys.received > keyFrames()) {
            _drops.impossible++;
            return;
        }
        for (uint32_t i = 0; i < keys.count; ++i) {
            const uint32_t frame = keys.firstFrame + i;
            if (frame < _remote.size() && _remote[frame] != keys.keys[i]) {
                _drops.conflicting++;
                return;
            }
        }
        const uint32_t before = static_cast<uint32_t>(_remote.size());
        for (uint32_t frame = before; frame < end; ++frame) _remote.push_back(keys.keys[frame - keys.firstFrame]);
        _remoteHasOurs = std::max(_remoteHasOurs, keys.received);
        _remoteLatest = std::max<uint32_t>(_remoteLatest, static_cast<uint32_t>(end));
        if (_remote.size() == before) return;

        // Back to the first frame played on a wrong guess, then forward again.
        const uint32_t checkEnd = std::min<uint32_t>(simulated(), static_cast<uint32_t>(_remote.size()));
        for (uint32_t frame = std::max(before, _confirmed); frame < checkEnd; ++frame) {
            if (_usedRemote[frame - _confirmed] == _remote[frame]) continue;
            const uint32_t depth = simulated() - frame;
            _replayed += depth;
            _deepest = std::max(_deepest, depth);
            _states.resize(frame - _confirmed + 1);
            _usedRemote.resize(frame - _confirmed);
            _core.restore(_states.back());
            for (auto it = _pendingSums.lower_bound(frame + 1); it != _pendingSums.end();) it = _pendingSums.erase(it);
            _overAt = 0;
            break;
        }
        forward();
    }

    uint8_t keysAt(const std::vector<uint8_t> &keys, uint32_t frame) const {
        if (frame < keys.size()) return keys[frame];
        return keys.empty() ? 0 : keys.back(); // not known yet: the keys last held
    }

    // Plays every frame not yet played in this line of events, then moves the
    // confirmed frame as far as both machines' keys reach.
    void forward() {
        while (!_overAt && simulated() < played()) {
            const uint32_t frame = simulated();
            const uint8_t local = _local[frame];
            const uint8_t remote = keysAt(_remote, frame);
            const bool over =
                _core.step(_localSide == 0 ? local : remote, _localSide == 0 ? remote : local, frame < _firstUnplayed);
            _usedRemote.push_back(remote);
            _states.push_back(_core.save());
            if ((frame + 1) % NET_CHECKSUM_FRAMES == 0 || _everySum) _pendingSums[frame + 1] = _core.checksum();
            _firstUnplayed = std::max(_firstUnplayed, frame + 1);
            if (over) _overAt = frame + 1;
            // Played on both machines' keys: final at once (a round's last frame waits for its end).
            if (frame == _reported && frame < _remote.size() && !over) report(frame);
        }
        const uint32_t known = std::min<uint32_t>(simulated(), static_cast<uint32_t>(_remote.size()));
        bool moved = false;
        while (_confirmed < known) {
            // The guess for this frame was right (a wrong one was replayed above).
            _states.pop_front();
            _usedRemote.pop_front();
            if (_confirmed == _reported && _confirmed + 1 != _overAt) {
                _core.restore(_states.front());
                report(_confirmed);
                moved = true;
            }
            ++_confirmed;
            auto sum = _pendingSums.find(_confirmed);
            if (sum != _pendingSums.end()) {
                if (_everySum) _everyConfirmedSum.push_back(sum->second);
                if (_confirmed % NET_CHECKSUM_FRAMES == 0) _ourSums[_confirmed] = sum->second;
                _pendingSums.erase(sum);
            }
        }
        if (moved) _core.restore(_states.back());
        compareSums();
    }

    void report(uint32_t frame) {
        _core.confirmed(_localSide == 0 ? _local[frame] : _remote[frame],
                        _localSide == 0 ? _remote[frame] : _local[frame]);
        ++_reported;
    }

    void compareSums() {
        for (auto it = _theirSums.begin(); it != _theirSums.end();) {
            auto ours = _ourSums.find(it->first);
            if (ours == _ourSums.end()) {
                // Too old to compare any more, or not confirmed here yet.
                if (it->first <= _confirmed)
                    it = _theirSums.erase(it);
                else
                    ++it;
                continue;
            }
            if (ours->second != it->second && _mismatch < 0) _mismatch = it->first;
            it = _theirSums.erase(it);
        }
        // Our sums are kept until sent and a little longer, for the other's late ones.
        while (_ourSums.size() > 64) _ourSums.erase(_ourSums.begin());
    }

    Core &_core;
    int _localSide;
    uint32_t _limit;
    uint8_t _delay;
    std::deque<Snapshot> _states;    // [0] the confirmed state, then after each frame simulated
    std::deque<uint8_t> _usedRemote; // the other board's keys each unconfirmed frame was played with
    uint32_t _confirmed = 0;
    uint32_t _firstUnplayed = 0; // frames below were played (and sounded) already
    uint32_t _overAt = 0;        // the frame after which the round is over here, or 0
    uint32_t _reported = 0;      // frames told to the core as final
    std::vector<uint8_t> _local;
    std::vector<uint8_t> _remote;
    uint32_t _remoteHasOurs = 0;               // frames of our keys the other machine acknowledged
    uint32_t _remoteLatest = 0;                // the furthest frame of its keys seen
    std::map<uint32_t, uint32_t> _pendingSums; // sums of frames played but not confirmed
    std::map<uint32_t, uint32_t> _ourSums;
    std::map<uint32_t, uint32_t> _theirSums;
    uint32_t _lastSumSent = 0;
    int64_t _mismatch = -1;
    sNetDrops _drops;
    uint64_t _replayed = 0;
    uint32_t _deepest = 0;
    bool _everySum = false;
    std::vector<uint32_t> _everyConfirmedSum;
};

#endif
