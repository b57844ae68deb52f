#ifndef ZIMBREL_SOUNDGEN_BYTES_H
#define ZIMBREL_SOUNDGEN_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

// Little-endian byte output for the WAV and XM writers.
class ByteWriter {
public:
    void u8(uint32_t v) { _bytes.push_back(static_cast<uint8_t>(v & 0xFF)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Exactly width bytes: the text, cut or padded with zeros.
    void text(const std::string &s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void append(const std::vector<uint8_t> &more) { _bytes.insert(_bytes.end(), more.begin(), more.end()); }
    std::size_t size() const { return _bytes.size(); }
    const std::vector<uint8_t> &bytes() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
};

// False when the file cannot be written in full.
bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes);

#endif
