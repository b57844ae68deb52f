/*
 * Reads the whole file at once and checks its header and exact size before copying a pixel, so a
 * refused file yields a fresh empty picture, never a half-filled one.
 */
#include "tests/harness/Targa.h"

#include <fstream>
#include <iterator>

namespace harness {

sPicture readTarga(const std::string &path, std::string *why) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto refuse = [&](const std::string &reason) {
        if (why) *why = path + ": " + reason;
        return sPicture{};
    };
    // A file that cannot be opened leaves bytes empty and is refused here too; the header reads
    // below need all 18 bytes.
    if (bytes.size() < 18) return refuse("missing or shorter than a header");
    if (bytes[0] != 0) return refuse("has an identification field");
    if (bytes[1] != 0) return refuse("has a colour map");
    if (bytes[2] != 2) return refuse("is not uncompressed true colour");
    sPicture p;
    p.width = bytes[12] | bytes[13] << 8;
    p.height = bytes[14] | bytes[15] << 8;
    p.bitsPerPixel = bytes[16];
    p.topFirst = bytes[17] & 0x20;
    if (p.bitsPerPixel != 24 && p.bitsPerPixel != 32) return refuse(std::to_string(p.bitsPerPixel) + " bits a pixel");
    const size_t n = p.bitsPerPixel / 8, pixels = static_cast<size_t>(p.width) * p.height;
    // The copy below trusts these dimensions, so they must match the size: 2x2 at 24 bits is 18 +
    // 4 * 3 = 30 bytes.
    if (bytes.size() != 18 + pixels * n)
        return refuse(std::to_string(bytes.size()) + " bytes for " + std::to_string(p.width) + "x" +
                      std::to_string(p.height) + "x" + std::to_string(p.bitsPerPixel));
    p.rgba.resize(pixels * 4);
    for (int row = 0; row < p.height; ++row) {
        const uint8_t *src = &bytes[18 + static_cast<size_t>(row) * p.width * n];
        // Stored bottom first with height 480, row 0 lands in row 479.
        uint8_t *dst = &p.rgba[static_cast<size_t>(p.topFirst ? row : p.height - 1 - row) * p.width * 4];
        for (int x = 0; x < p.width; ++x, src += n, dst += 4) {
            // Targa stores blue first, so red and blue change places.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = n == 4 ? src[3] : 255;
        }
    }
    return p;
}

} // namespace harness
