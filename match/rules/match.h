#ifndef ZIMBREL_MATCH_RULES_MATCH_H
#define ZIMBREL_MATCH_RULES_MATCH_H

// A match as one value: both boards, the queue of pairs, both random streams, the level,
// the number of humans and the rounds won. Everything the rules do to a match is done to
// one of these (match/rules/core.h), so several can be played side by side, on threads of
// their own; a copy is a match of its own that plays on exactly as the original would
// (online play rewinds to one, the planning computer may search in one).
//
// Beside the state, not in it (a copy starts without them, and giving a match another's
// state keeps its own): the sounds, events and spark bursts of its last frame, what its
// boards show, and where its rounds' seeds come from (the game's clock, the simulator's, a replay's record, the online
// seed).

#include <cstdint>
#include <functional>
#include <vector>

#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/events.h"
#include "match/rules/random.h"
#include "match/rules/sounds.h"

struct sMatchState {
    CPlayer boards[2];  // [0] the left well, [1] the right one
    CDistributor queue; // the pairs both boards are dealt
    sRandomState random{1u, 1u};
    int32_t level = 1; // the setup's at the start, one up with each set won alone
    int32_t nbPlayers = 1;
    int32_t roundsWon[2] = {}; // since the match started (the boards' victories are cleared by sets)
};

struct sMatch : sMatchState {
    std::vector<sBoardSound> sounds;
    std::vector<sMatchEvent> events;
    std::vector<sSparkBurst> bursts;
    // What each board shows (sparks, banners, glow), which what the frames give out moves on.
    sBoardShow show[2];
    // The seed of each board reset for a round; without one the seed is 1.
    std::function<uint32_t()> roundSeed;

    sMatch() { Link(); }
    sMatch(const sMatch &other) : sMatchState(other) { Link(); }
    sMatch &operator=(const sMatch &other) {
        sMatchState::operator=(other);
        return *this;
    }

    // The rules' stream: every draw a rule reads.
    int32_t RandomBelow(int32_t n) { return RandomStep(random.rules) % n; }
    // The effects' stream: what only shows.
    int32_t EffectRandomNext() { return RandomStep(random.effects); }
    int32_t EffectRandomBelow(int32_t n) { return EffectRandomNext() % n; }
    // The rules ask many times a second: asking costs no call.
    void Hear(ENUM_BOARD_SOUND sound, int32_t factor, bool unlessPlaying = false) {
        sounds.push_back({sound, factor, unlessPlaying});
    }
    void Tell(ENUM_MATCH_EVENT kind, int side, int32_t value) {
        events.push_back({kind, static_cast<uint8_t>(side), value});
    }
    // What a frame played again heard and did the first time: nothing of it goes out twice.
    void DropFrameOut() {
        sounds.clear();
        events.clear();
        bursts.clear();
    }

private:
    void Link() {
        for (CPlayer &board : boards) board._match.LinkTo(*this);
        queue._match.LinkTo(*this);
    }
};

#endif
