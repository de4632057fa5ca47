// A deflate stream of matches found by a parse of its own, as a zlib stream: the tokens, their
// codes in one block, the zlib frame and its checksum.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline constexpr int deflateMinMatch = 3;
inline constexpr int deflateMaxMatch = 258;
// How far back a match may reach.
inline constexpr size_t deflateWindow = 32768;

// A literal (length 0, value the byte) or a match of length bytes, value bytes back.
struct DeflateToken {
    uint16_t length;
    uint16_t value;
};

// The extra bits the distance of a match costs besides its code.
int DistanceExtraBits(int distance);

// How many bytes from a equal those from b, at most limit.
inline size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// How many bytes from a equal value, at most limit.
inline size_t RunLength(const uint8_t* a, uint8_t value, size_t limit) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x;
        std::memcpy(&x, a + n, 8);
        if (x != pattern) return n + static_cast<size_t>(std::countr_zero(x ^ pattern)) / 8;
        n += 8;
    }
    while (n < limit && a[n] == value) ++n;
    return n;
}

// zlib's Adler-32 checksum of the bytes.
uint32_t Adler32(const uint8_t* data, size_t size);

// The zlib stream of the tokens, one final block with Huffman codes of its own, closed by adler,
// the Adler-32 of the bytes they stand for; appended to out.
void WriteZlibStream(const std::vector<DeflateToken>& tokens, uint32_t adler,
                     std::vector<uint8_t>& out);
