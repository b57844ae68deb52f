#ifndef ZIMBREL_MATCH_ONLINE_WATCH_H
#define ZIMBREL_MATCH_ONLINE_WATCH_H

// Watching a match from a third machine. The host sends each watcher the match's start,
// both players' names and then every final frame (both boards' keys), from frame 0 for
// one that joins mid-match; the watcher plays them as they come, at speed while it is
// behind. Watchers never hold the players up: one that falls too far behind is
// dropped, not waited for, and one that sends anything but its acknowledgements, too
// many of them or one for frames never sent is dropped too, its packets never reaching
// the match.

#include <cstdint>
#include <string>
#include <vector>

#include "match/online/packet.h"

class CNetLink;

// Frames sent to a watcher ahead of what it acknowledged (ten seconds of play): a
// mid-match joiner gets the match so far as fast as its acknowledgements come back.
constexpr uint32_t NET_WATCH_WINDOW_FRAMES = 710;
// A watcher is dropped when it acknowledges nothing new for this long while frames
// wait for it, or when, once caught up, it falls two windows behind the match.
constexpr uint32_t NET_WATCH_STALL_MS = 5000;
// Packets of frames sent to one watcher in one pass of the host's loop at most: a
// mid-match joiner gets the match so far in a few dozen frames.
constexpr int32_t NET_WATCH_PACKETS_PER_PASS = 8;
// A watcher acknowledges what it has at most every this many milliseconds (well
// under the link's flood limit, also while a mid-match joiner takes in the match so far).
constexpr uint32_t NET_WATCH_ACK_MS = 100;

// The host's side: its watchers, fed from the match's final frames.
class CWatchers {
public:
    CWatchers(CNetLink &link, const sNetStart &start) : _link(link), _start(start) {}
    // A player's name, for those who join and (when it changes) those watching.
    void setName(int side, const std::string &name);
    // Once a pass of the host's loop, with both boards' final keys so far.
    void pump(const std::vector<uint8_t> &left, const std::vector<uint8_t> &right);
    // The players' answer at a set's end, sent before its last frame is final.
    void wentOn(bool goOn);
    // The match is over: every watcher is told why.
    void end(ENUM_LEAVE why);
    size_t count() const { return _watchers.size(); }
    uint32_t droppedSlow() const { return _droppedSlow; }
    uint32_t droppedMisbehaving() const { return _droppedMisbehaving; }

private:
    struct sWatcher {
        uint32_t id;
        uint32_t sent;    // frames sent
        uint32_t acked;   // frames it says it has
        uint32_t ackedAt; // the clock when it last acknowledged new frames
        bool caughtUp;    // it has had the match so far
    };
    void send(uint32_t id, const sNetPacket &packet);
    void sendName(uint32_t id, int side);
    void drop(size_t index, uint8_t why);

    CNetLink &_link;
    sNetStart _start;
    std::string _names[2];
    std::vector<sWatcher> _watchers;
    uint32_t _lastPass = 0; // the clock at the last pass
    uint32_t _droppedSlow = 0;
    uint32_t _droppedMisbehaving = 0;
};

// The watcher's side: what the host sent, checked and gathered.
class CWatchFeed {
public:
    enum ENUM_TAKEN { TAKEN, ENDED, BROKEN };
    // A decoded packet from the host; BROKEN for one no host sends (the feed stops).
    ENUM_TAKEN take(const sNetPacket &packet);
    bool started() const { return _started; }
    const sNetStart &start() const { return _start; }
    const std::string &name(int side) const { return _names[side]; }
    uint32_t received() const { return static_cast<uint32_t>(_keys[0].size()); }
    uint8_t keys(int side, uint32_t frame) const { return _keys[side][frame]; }
    // Why the match ended, once it did.
    ENUM_LEAVE endedBy() const { return _endedBy; }
    // The players' next answer at a set's end (it comes before the set's last frame).
    bool nextAnswer(bool *goOn);
    // The acknowledgement to send now, if one is due.
    bool ackPacket(sNetPacket *out);

private:
    bool _started = false;
    sNetStart _start{};
    std::string _names[2];
    std::vector<uint8_t> _keys[2];
    std::vector<bool> _answers;
    size_t _answersTaken = 0;
    uint32_t _acked = 0;
    uint32_t _ackedAt = 0; // the clock at the last acknowledgement
    ENUM_LEAVE _endedBy = LEAVE_ESCAPE;
};

// What a watcher is told when the match it watched ends.
const char *WatchEndMessage(ENUM_LEAVE why);

// How many of the frames waiting a watcher plays in one frame of the screen: one, two
// while it is more than a few frames behind, eight while over a second behind.
uint32_t WatchFramesThisPass(uint32_t waiting);

#endif
