#ifndef ZIMBREL_TESTS_HARNESS_TARGA_H
#define ZIMBREL_TESTS_HARNESS_TARGA_H

// The generated pictures as the tests read them back: the art generator's
// Targa files, turned into straight RGBA with rows top first.

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct sPicture {
    int width = 0, height = 0;
    int bitsPerPixel = 0;  // as stored: 24 (opaque) or 32
    bool topFirst = false; // as stored; the game's reader wants rows bottom first
    std::vector<uint8_t> rgba;

    const uint8_t *at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    unsigned alpha(int x, int y) const { return at(x, y)[3]; }
};

// Reads an uncompressed true-colour Targa file of 24 or 32 bits with no
// identification field, no colour map and nothing after the pixels, as the
// generator writes them. Anything else gives an empty picture (width 0) and,
// when asked, the reason.
sPicture readTarga(const std::string &path, std::string *why = nullptr);

} // namespace harness

#endif
