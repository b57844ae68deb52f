#ifndef ZIMBREL_TESTS_KIT_GRAPHIC_TARGAWRITER_H
#define ZIMBREL_TESTS_KIT_GRAPHIC_TARGAWRITER_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Small picture files for the picture tests and the drawing benchmark.

struct sRGBA {
    uint8_t r, g, b, a;
    bool operator==(const sRGBA &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// pixel(x, y) with y = 0 the picture's top row.
using tPixelFn = std::function<sRGBA(int x, int y)>;

// The bytes of an uncompressed true-colour Targa file: pixels B, G, R (A),
// bottom row first, optionally after a "pihs" prefix. Bits other than 24 and
// 32 write bitsPerPixel / 8 bytes of 0x55 per pixel.
inline std::vector<unsigned char> targaBytes(int width, int height, int bitsPerPixel, const tPixelFn &pixel,
                                             bool pihs = false) {
    std::vector<unsigned char> out;
    if (pihs) out = {'p', 'i', 'h', 's'};
    // clang-format off
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                                      uint8_t(bitsPerPixel), uint8_t(bitsPerPixel == 32 ? 8 : 0)};
    // clang-format on
    out.insert(out.end(), header, header + 18);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel != 24 && bitsPerPixel != 32) {
                out.insert(out.end(), size_t(bitsPerPixel / 8), 0x55);
                continue;
            }
            const sRGBA p = pixel(x, row);
            out.insert(out.end(), {p.b, p.g, p.r});
            if (bitsPerPixel == 32) out.push_back(p.a);
        }
    }
    return out;
}

inline void writeFile(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

inline void writeTarga(const std::string &path, int width, int height, int bitsPerPixel, const tPixelFn &pixel,
                       bool pihs = false) {
    writeFile(path, targaBytes(width, height, bitsPerPixel, pixel, pihs));
}

#endif
