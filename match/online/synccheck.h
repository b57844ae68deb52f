#ifndef ZIMBREL_MATCH_ONLINE_SYNCCHECK_H
#define ZIMBREL_MATCH_ONLINE_SYNCCHECK_H

// A rollback on every frame, to find what a saved state forgets. Wrapped around the
// rules the rollback plays (the same Core interface as rollback.h's), it plays each
// frame, then goes back 1 to `deepest` frames (one more each frame, round and round),
// plays them again silently and compares every frame's checksum and round end with
// those of the first time. A state the copy left something out of plays on
// differently and is caught within a few frames, long before two machines would
// disagree. With `deepest` 0 it only passes the calls on.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>

// Most frames the check goes back.
constexpr uint32_t SYNC_CHECK_DEEPEST = 8;

// The depth the game's own sync check runs at: ZIMBREL_SYNC_TEST=1 to 8 (or 0, off).
inline uint32_t SyncCheckDepthFromEnvironment() {
    const char *text = std::getenv("ZIMBREL_SYNC_TEST");
    if (!text || !*text) return 0;
    const long value = std::strtol(text, nullptr, 10);
    return value < 0                                       ? 0
           : value > static_cast<long>(SYNC_CHECK_DEEPEST) ? SYNC_CHECK_DEEPEST
                                                           : static_cast<uint32_t>(value);
}

template <class Core>
class CSyncCheck {
public:
    using Snapshot = decltype(std::declval<const Core &>().save());

    CSyncCheck(Core &core, uint32_t deepest) : _core(core), _deepest(std::min(deepest, SYNC_CHECK_DEEPEST)) {}

    Snapshot save() const { return _core.save(); }
    // The state is put back from outside: what was kept no longer leads to it.
    void restore(const Snapshot &snapshot) {
        _core.restore(snapshot);
        _kept.clear();
    }
    bool step(uint8_t leftKeys, uint8_t rightKeys, bool silent) {
        if (_deepest == 0) return _core.step(leftKeys, rightKeys, silent);
        sFrame frame{_core.save(), leftKeys, rightKeys, 0, false};
        frame.over = _core.step(leftKeys, rightKeys, silent);
        frame.sum = _core.checksum();
        ++_frames;
        _kept.push_back(std::move(frame));
        while (_kept.size() > _deepest) _kept.pop_front();
        const bool over = _kept.back().over;
        if (_mismatch < 0) playAgain(std::min<size_t>(1 + (_frames - 1) % _deepest, _kept.size()));
        // The round's end is closed outside; the next round starts a new line.
        if (over) _kept.clear();
        return over;
    }
    uint32_t checksum() const { return _core.checksum(); }
    void confirmed(uint8_t leftKeys, uint8_t rightKeys) { _core.confirmed(leftKeys, rightKeys); }

    bool enabled() const { return _deepest > 0; }
    // The number (from 1) of the first frame that played differently the second time, or -1.
    int64_t mismatch() const { return _mismatch; }
    const std::string &why() const { return _why; }
    uint64_t framesChecked() const { return _checked; }

private:
    struct sFrame {
        Snapshot before;
        uint8_t left, right;
        uint32_t sum;
        bool over;
    };

    void playAgain(size_t depth) {
        const size_t first = _kept.size() - depth;
        _core.restore(_kept[first].before);
        for (size_t i = first; i < _kept.size(); ++i) {
            sFrame &f = _kept[i];
            if (i > first) f.before = _core.save();
            const bool over = _core.step(f.left, f.right, true);
            const uint32_t sum = _core.checksum();
            ++_checked;
            if ((sum != f.sum || over != f.over) && _mismatch < 0) {
                _mismatch = static_cast<int64_t>(_frames - (_kept.size() - 1 - i));
                _why = "frame " + std::to_string(_mismatch) + " played again " + std::to_string(depth) +
                       " frames back " + (over != f.over ? "ends its round differently" : "gives another checksum");
            }
        }
    }

    Core &_core;
    uint32_t _deepest;
    std::deque<sFrame> _kept; // the last frames played, with the state before each
    uint64_t _frames = 0;
    uint64_t _checked = 0;
    int64_t _mismatch = -1;
    std::string _why;
};

#endif
