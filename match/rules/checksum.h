#ifndef ZIMBREL_MATCH_CHECKSUM_H
#define ZIMBREL_MATCH_CHECKSUM_H

#include <cstdint>

#include "match/rules/link.h"

class CPlayer;

// A fingerprint of what the rules read on one board: the grid, the staged garbage, the
// running specials, the pair in hand, the lock delay, speed, chain, scores, victories, loss, drain and water.
// What only shows (sparks, wobbles, banners, the glow) is left out.
uint32_t BoardChecksum(const CPlayer &board);
// Both boards, the queue of pairs and the rules' random stream: the replays' checks,
// which the files already written keep.
uint32_t MatchChecksum(const sMatch &match = gMatch);

// Every rule field of a board (match/rules/fields.h), and nothing that only shows.
uint32_t BoardStateHash(const CPlayer &board);
// The whole rule state of the match: both boards' rule fields, every pair of the queue,
// the rules' random stream, the level, the number of humans and the rounds won. Two
// machines playing the same match agree on it from the first frame, whatever each
// played before; online play and its sync check compare it.
uint32_t MatchStateHash(const sMatch &match = gMatch);

#endif
