#ifndef ZIMBREL_MATCH_RULES_EVENTS_H
#define ZIMBREL_MATCH_RULES_EVENTS_H

// What a frame of the rules did, beside its sounds (match/rules/sounds.h): given out in
// the frame's match (sMatch::events), in order, for the caller to count, show or drop
// (the simulator counts them; the rollback drops those of frames played again, as their
// sounds). Every frame of play (MatchFrame) starts with none.

#include <cstdint>

enum ENUM_MATCH_EVENT : uint8_t {
    EVENT_CHAIN_STEP,   // a step of a chain vanished on a board: value the step's number, from 1
    EVENT_GARBAGE_SENT, // garbage from a board reached the other: value its units
};

struct sMatchEvent {
    ENUM_MATCH_EVENT kind;
    uint8_t side; // the board it happened on (for garbage, the one that sent it): 0 left, 1 right
    int32_t value;
};

#endif
