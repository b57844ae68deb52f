#ifndef ZIMBREL_SOUNDGEN_RANDOM_H
#define ZIMBREL_SOUNDGEN_RANDOM_H

#include <cstdint>

// The generator's only source of randomness: a fixed-seed PCG32, so every
// build writes the same bytes.
class Random {
public:
    explicit Random(uint64_t seed) : _state(0) {
        next();
        _state += seed;
        next();
    }

    uint32_t next() {
        const uint64_t old = _state;
        _state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
    }

    // Uniform in [0, 1).
    double unit() { return next() * (1.0 / 4294967296.0); }
    // Uniform in [-1, 1).
    double bipolar() { return unit() * 2.0 - 1.0; }

private:
    uint64_t _state;
};

#endif
