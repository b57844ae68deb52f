#ifndef ZIMBREL_MATCH_CHECKSUM_H
#define ZIMBREL_MATCH_CHECKSUM_H

#include <cstdint>

class CPlayer;

// A fingerprint of what the rules read on one board: the grid, the staged garbage, the
// running specials, the pair in hand, the lock delay, speed, chain, scores, victories, loss, drain and water.
// What only shows (sparks, wobbles, banners, the glow) is left out.
uint32_t BoardChecksum(const CPlayer &board);
// Both boards, the queue of pairs and the rules' random stream.
uint32_t MatchChecksum();

#endif
