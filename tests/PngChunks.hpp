#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace mirello::testing {

// PNG files taken apart and put together by hand, for pictures no encoder writes.

// The PNG chunk checksum (CRC-32, reflected, polynomial 0xEDB88320).
inline uint32_t PngCrc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBigEndian(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// One chunk: length, type, data and checksum.
inline std::string PngChunk(const char* type, const std::string& data) {
    std::string out;
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out, PngCrc32(typed));
    return out;
}

// The types of a PNG's chunks, in order.
inline std::vector<std::string> PngChunkTypes(const std::string& png) {
    std::vector<std::string> types;
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
        const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        types.push_back(png.substr(at + 4, 4));
        at += 12 + length;
    }
    return types;
}

// The picture with these chunks between its header chunk and the rest.
inline std::string WithChunksAfterHeader(const std::string& png, const std::string& chunks) {
    constexpr size_t kAfterHeader = 8 + 12 + 13;
    return png.substr(0, kAfterHeader) + chunks + png.substr(kAfterHeader);
}

// A zlib stream of `data` in stored (uncompressed) blocks.
inline std::string StoredZlib(const std::string& data) {
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(data.size() - at, 65535);
        out += static_cast<char>(at + n == data.size() ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out += data.substr(at, n);
        at += n;
    } while (at < data.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace mirello::testing
