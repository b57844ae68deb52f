/*
 * Writes a block of bytes to a file in binary mode.
 */
#include "tools/soundgen/Bytes.h"

#include <cstdio>

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first, so it happens even after a short write.
    return std::fclose(f) == 0 && written;
}
