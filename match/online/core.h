#ifndef ZIMBREL_MATCH_ONLINE_CORE_H
#define ZIMBREL_MATCH_ONLINE_CORE_H

// The match's rules as the rollback plays them: one frame over the program's two
// boards and queue, the whole rule state saved and put back, both wells' checksum.
// A frame played again is silent: its sounds are dropped, not played.

#include <cstdint>
#include <functional>
#include <vector>

#include "match/online/packet.h"
#include "match/rules/core.h"
#include "match/rules/snapshot.h"

class CReplayRecorder;

class COnlineCore {
public:
    // Final frames go into the recorder, when there is one.
    explicit COnlineCore(CReplayRecorder *recorder = nullptr) : _recorder(recorder) {}
    sMatchSnapshot save() const;
    void restore(const sMatchSnapshot &snapshot);
    // One frame of play and the end-of-round test, as the game's loop runs them.
    bool step(uint8_t leftKeys, uint8_t rightKeys, bool silent);
    uint32_t checksum() const;
    void confirmed(uint8_t leftKeys, uint8_t rightKeys);
    // Every final frame's keys of one board so far (0 left, 1 right), for the watchers.
    const std::vector<uint8_t> &finals(int side) const { return _finals[side]; }

private:
    CReplayRecorder *_recorder;
    std::vector<uint8_t> _finals[2];
};

// The round's end the rollback confirmed, on both machines alike: the match's round end
// (the screens' hooks in rules), then the round's last frame made final with the state
// after its end, whether the match goes on from it or ends, and is saved, on it.
// False when the match is over.
template <class Rollback>
bool CloseConfirmedRound(Rollback &rollback, const sRoundEndRules &rules) {
    const bool goesOn = PlayRoundEnd(rules);
    rollback.roundClosed();
    return goesOn;
}

// Every round's seed follows from the match's seed, so both machines deal the same pairs.
uint32_t OnlineRoundSeed(uint32_t matchSeed, uint32_t draw);
// The match's setup from the host's choices.
sMatchSetup OnlineMatchSetup(const sNetStart &start);
// The match start on the host's choices: the boards of two humans, the round seeds from
// the match's seed (each seed passed through `seen`, when given, as it is drawn).
void StartOnlineMatchBoards(const sNetStart &start, std::function<uint32_t(uint32_t)> seen = {});

#endif
