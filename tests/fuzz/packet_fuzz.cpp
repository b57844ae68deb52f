// The online packet decoder on any datagram: it refuses or accepts, never reads past
// the bytes; what it accepts encodes back to exactly those bytes; and the rollback takes
// it without harm (what it drops is counted, nothing it keeps is out of range).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "match/online/packet.h"
#include "match/online/rollback.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct sCountingCore {
    uint32_t state = 0;
    uint32_t save() const { return state; }
    void restore(uint32_t s) { state = s; }
    bool step(uint8_t left, uint8_t right, bool) {
        Check(left <= NET_KEY_BITS && right <= NET_KEY_BITS);
        state = state * 31u + left * 7u + right;
        return false;
    }
    uint32_t checksum() const { return state; }
    void confirmed(uint8_t, uint8_t) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sNetPacket packet;
    if (DecodePacket(data, size, &packet) != DECODE_OK) return 0;
    const std::vector<uint8_t> again = EncodePacket(packet);
    Check(again.size() == size && std::equal(again.begin(), again.end(), data));

    sCountingCore core;
    CRollback<sCountingCore> rollback(core, 0);
    for (int i = 0; i < 10; ++i) rollback.play(static_cast<uint8_t>(i));
    rollback.take(packet);
    rollback.take(packet);
    Check(rollback.keysOf(1).size() <= rollback.played() + NET_FUTURE_LIMIT);
    for (uint8_t keys : rollback.keysOf(1)) Check(keys <= NET_KEY_BITS);
    return 0;
}
