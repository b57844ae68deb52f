#ifndef ZIMBREL_TESTS_ONLINE_PACKETS_H
#define ZIMBREL_TESTS_ONLINE_PACKETS_H

#include <algorithm>
#include <vector>

#include "match/online/packet.h"

// A keys packet: the run of keys from frame `first`, and the frames the sender holds.
inline sNetPacket KeysPacket(uint32_t first, const std::vector<uint8_t> &keys, uint32_t received) {
    sNetPacket p{};
    p.kind = PACKET_KEYS;
    p.keys.firstFrame = first;
    p.keys.received = received;
    p.keys.count = static_cast<uint8_t>(keys.size());
    std::copy(keys.begin(), keys.end(), p.keys.keys);
    return p;
}

#endif
