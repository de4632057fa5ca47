// Deflate for rows that repeat: the matches are known, so no string is hashed or searched.
#include "platform/pictures/row_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace {

constexpr int minMatch = 3;
constexpr int maxMatch = 258;
constexpr size_t windowSize = 32768;
constexpr int endOfBlock = 256;
constexpr int literalCodes = 286;
constexpr int distanceCodes = 30;
constexpr int lengthCodes = 19;

constexpr uint16_t lengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                     15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                     67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t distanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the lengths of the code-length code are written.
constexpr uint8_t lengthCodeOrder[lengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};

// A literal (length 0, value the byte) or a match of length bytes, value bytes back.
struct Token {
    uint16_t length;
    uint16_t value;
};

int LengthCode(int length) {
    return static_cast<int>(std::upper_bound(lengthBase, lengthBase + 29, length) - lengthBase) - 1;
}

int DistanceCode(int distance) {
    return static_cast<int>(std::upper_bound(distanceBase, distanceBase + 30, distance) -
                            distanceBase) -
           1;
}

// How many bytes from a equal those from b, at most limit.
size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) break;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// How many bytes from a equal value, at most limit.
size_t RunLength(const uint8_t* a, uint8_t value, size_t limit) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x;
        std::memcpy(&x, a + n, 8);
        if (x != pattern) break;
        n += 8;
    }
    while (n < limit && a[n] == value) ++n;
    return n;
}

// The stream of rows, each of the screen's rows followed by factor - 1 rows that repeat it as
// filter Up: all zeros after the filter byte. It is never made; its bytes are read from the rows.
struct RepeatedRows {
    const uint8_t* rows;
    size_t rowBytes;
    int factor;
    long long streamRows;

    bool Repeats(long long k) const { return k % factor != 0; }
    const uint8_t* Row(long long k) const {
        return rows + static_cast<size_t>(k / factor) * rowBytes;
    }
    uint8_t At(long long k, size_t i) const {
        if (Repeats(k)) return i == 0 ? 2 : 0;
        return Row(k)[i];
    }
};

// How many bytes from row k, byte i, equal those a screen row above, factor rows back, at most
// maxMatch; k is at least factor. A repeating row always equals the one a screen row above it.
size_t CopyLength(const RepeatedRows& s, long long k, size_t i) {
    size_t length = 0;
    while (length < static_cast<size_t>(maxMatch) && k < s.streamRows) {
        const size_t limit = std::min(s.rowBytes - i, maxMatch - length);
        if (s.Repeats(k)) {
            length += limit;
        } else {
            const uint8_t* row = s.Row(k);
            const size_t same = CommonLength(row + i, row - s.rowBytes + i, limit);
            length += same;
            if (same < limit) break;
        }
        ++k;
        i = 0;
    }
    return length;
}

// How many bytes from row k, byte i, equal value, at most maxMatch.
size_t RunLengthFrom(const RepeatedRows& s, long long k, size_t i, uint8_t value) {
    size_t length = 0;
    while (length < static_cast<size_t>(maxMatch) && k < s.streamRows) {
        const size_t limit = std::min(s.rowBytes - i, maxMatch - length);
        size_t same;
        if (s.Repeats(k)) {
            // Its filter byte 2, then zeros.
            if (i == 0) {
                same = value == 2 ? 1 : 0;
            } else {
                same = value == 0 ? limit : 0;
            }
        } else {
            same = RunLength(s.Row(k) + i, value, limit);
        }
        length += same;
        if (same < limit) break;
        ++k;
        i = 0;
    }
    return length;
}

// How far back along a row a pattern is looked for, in bytes for each step of the factor (a
// character of a text is 8 pixels, 2 bytes at factor 1 and 2 bits a pixel), and how long its
// match must be at least, besides its distance's extra bits: the best of those tried on the
// benchmark's graphs (bench/README.md).
constexpr size_t nearBackPerFactor = 32;
constexpr size_t nearMatch = 4;

// The stream as tokens: at each byte the longer of a run of the byte before it (distance 1) and
// a copy of the bytes a screen row above (factor rows back, where the window reaches), a run
// where they tie, as its distance costs no extra bits. Where neither reaches minMatch, a
// pattern a little way back along the row; else a literal. Strings found further back by a hash,
// tried instead, made the enlarged graphs larger on the whole (bench/README.md): a short match
// far back costs more bits than the literals it saves, and each distance more makes the codes of
// the others longer.
void ParseStream(const RepeatedRows& s, size_t aboveDistance, std::vector<Token>& tokens) {
    const bool copies = aboveDistance <= windowSize;
    long long k = 0;
    size_t i = 0;
    int before = -1;
    while (k < s.streamRows) {
        const size_t run = before >= 0 ? RunLengthFrom(s, k, i, static_cast<uint8_t>(before)) : 0;
        const size_t copy = copies && k >= s.factor ? CopyLength(s, k, i) : 0;
        size_t length = std::max(run, copy);
        size_t distance = run >= copy ? 1 : aboveDistance;
        if (length < static_cast<size_t>(minMatch) && !s.Repeats(k)) {
            // A curve that wavers about one row, the digits of a text: only a match that saves
            // more than its distance's extra bits cost.
            const uint8_t* row = s.Row(k);
            const size_t limit = std::min<size_t>(s.rowBytes - i, maxMatch);
            uint32_t head = 0;
            if (limit >= nearMatch) std::memcpy(&head, row + i, sizeof head);
            const size_t farthest = limit >= nearMatch ? nearBackPerFactor * s.factor : 0;
            for (size_t back = 2; back <= farthest && back <= i; ++back) {
                // Its first bytes tell most places apart at once.
                uint32_t there;
                std::memcpy(&there, row + i - back, sizeof there);
                if (there != head) continue;
                const size_t same = CommonLength(row + i, row + i - back, limit);
                const size_t worth =
                    nearMatch + distanceExtra[DistanceCode(static_cast<int>(back))];
                if (same > length && same >= worth) {
                    length = same;
                    distance = back;
                }
            }
        }
        if (length < static_cast<size_t>(minMatch)) {
            tokens.push_back(Token{0, s.At(k, i)});
            length = 1;
        } else {
            tokens.push_back(Token{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
        }
        // Onwards by length, and the byte before the next one.
        i += length;
        while (i >= s.rowBytes && k < s.streamRows) {
            i -= s.rowBytes;
            ++k;
        }
        if (k < s.streamRows || i > 0) {
            const long long lastRow = i > 0 ? k : k - 1;
            const size_t lastByte = i > 0 ? i - 1 : s.rowBytes - 1;
            before = s.At(lastRow, lastByte);
        }
    }
}

// Code lengths of a Huffman code for the frequencies, none longer than limit; symbols of
// frequency 0 get none. At least two symbols get a code, so that the code is complete, as
// inflate wants it.
std::vector<uint8_t> HuffmanLengths(std::vector<uint32_t> frequency, int limit) {
    const int n = static_cast<int>(frequency.size());
    int used = static_cast<int>(
        std::count_if(frequency.begin(), frequency.end(), [](uint32_t f) { return f > 0; }));
    for (int s = 0; used < 2 && s < n; ++s) {
        if (frequency[s] == 0) {
            frequency[s] = 1;
            ++used;
        }
    }
    std::vector<uint8_t> lengths(n, 0);
    std::vector<int> parent(2 * n);
    std::vector<int> depth(2 * n);
    for (;;) {
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
        for (int s = 0; s < n; ++s) {
            if (frequency[s] > 0) heap.push({frequency[s], s});
        }
        int next = n;
        while (heap.size() > 1) {
            const Node a = heap.top();
            heap.pop();
            const Node b = heap.top();
            heap.pop();
            parent[a.second] = next;
            parent[b.second] = next;
            heap.push({a.first + b.first, next++});
        }
        // A parent is made after its children, so it has the higher number.
        depth[next - 1] = 0;
        for (int node = next - 2; node >= 0; --node) {
            if (node >= n || frequency[node] > 0) depth[node] = depth[parent[node]] + 1;
        }
        int longest = 0;
        for (int s = 0; s < n; ++s) {
            lengths[s] = static_cast<uint8_t>(frequency[s] > 0 ? depth[s] : 0);
            longest = std::max<int>(longest, lengths[s]);
        }
        if (longest <= limit) return lengths;
        // Flatter frequencies give a shallower tree; rare here, as few symbols are used.
        for (uint32_t& f : frequency) {
            if (f > 0) f = (f + 1) / 2;
        }
    }
}

// The canonical codes of the lengths, their bits reversed, as deflate writes codes from the
// highest bit while it writes everything else from the lowest.
std::vector<uint16_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    int count[16] = {};
    for (const uint8_t length : lengths) ++count[length];
    count[0] = 0;
    int next[16] = {};
    int code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        const int length = lengths[s];
        if (length == 0) continue;
        const int value = next[length]++;
        int reversed = 0;
        for (int b = 0; b < length; ++b) reversed |= ((value >> b) & 1) << (length - 1 - b);
        codes[s] = static_cast<uint16_t>(reversed);
    }
    return codes;
}

struct BitWriter {
    std::vector<uint8_t>& out;
    uint64_t buffer = 0;
    int count = 0;

    void Put(uint32_t bits, int length) {
        buffer |= static_cast<uint64_t>(bits) << count;
        count += length;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    void Flush() {
        if (count > 0) out.push_back(static_cast<uint8_t>(buffer));
        buffer = 0;
        count = 0;
    }
};

// A symbol of the code-length code with its extra bits.
struct LengthSymbol {
    uint8_t symbol;
    uint8_t extra;
    uint8_t extraBits;
};

// The code lengths of both codes, run-length coded with the symbols 16 (the last length again
// 3 to 6 times), 17 (3 to 10 zeros) and 18 (11 to 138 zeros).
std::vector<LengthSymbol> RunLengthCoded(const std::vector<uint8_t>& lengths) {
    std::vector<LengthSymbol> symbols;
    size_t i = 0;
    while (i < lengths.size()) {
        const uint8_t length = lengths[i];
        size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            while (run >= 11) {
                const size_t take = std::min<size_t>(run, 138);
                symbols.push_back({18, static_cast<uint8_t>(take - 11), 7});
                run -= take;
            }
            if (run >= 3) {
                symbols.push_back({17, static_cast<uint8_t>(run - 3), 3});
                run = 0;
            }
        } else {
            symbols.push_back({length, 0, 0});
            --run;
            while (run >= 3) {
                const size_t take = std::min<size_t>(run, 6);
                symbols.push_back({16, static_cast<uint8_t>(take - 3), 2});
                run -= take;
            }
        }
        for (; run > 0; --run) symbols.push_back({length, 0, 0});
    }
    return symbols;
}

// The tokens as one final block with its own Huffman codes.
void WriteBlock(const std::vector<Token>& tokens, BitWriter& bits) {
    std::vector<uint32_t> literalCount(literalCodes, 0), distanceCount(distanceCodes, 0);
    for (const Token& token : tokens) {
        if (token.length == 0) {
            ++literalCount[token.value];
        } else {
            ++literalCount[257 + LengthCode(token.length)];
            ++distanceCount[DistanceCode(token.value)];
        }
    }
    literalCount[endOfBlock] = 1;
    const std::vector<uint8_t> literalLengths = HuffmanLengths(literalCount, 15);
    const std::vector<uint8_t> distanceLengths = HuffmanLengths(distanceCount, 15);
    int literalsSent = literalCodes;
    while (literalsSent > 257 && literalLengths[literalsSent - 1] == 0) --literalsSent;
    int distancesSent = distanceCodes;
    while (distancesSent > 1 && distanceLengths[distancesSent - 1] == 0) --distancesSent;
    std::vector<uint8_t> both(literalLengths.begin(), literalLengths.begin() + literalsSent);
    both.insert(both.end(), distanceLengths.begin(), distanceLengths.begin() + distancesSent);
    const std::vector<LengthSymbol> lengthSymbols = RunLengthCoded(both);
    std::vector<uint32_t> lengthCount(lengthCodes, 0);
    for (const LengthSymbol& s : lengthSymbols) ++lengthCount[s.symbol];
    const std::vector<uint8_t> lengthLengths = HuffmanLengths(lengthCount, 7);
    int lengthsSent = lengthCodes;
    while (lengthsSent > 4 && lengthLengths[lengthCodeOrder[lengthsSent - 1]] == 0) --lengthsSent;

    bits.Put(1, 1);  // the final block
    bits.Put(2, 2);  // with codes of its own
    bits.Put(static_cast<uint32_t>(literalsSent - 257), 5);
    bits.Put(static_cast<uint32_t>(distancesSent - 1), 5);
    bits.Put(static_cast<uint32_t>(lengthsSent - 4), 4);
    for (int i = 0; i < lengthsSent; ++i) bits.Put(lengthLengths[lengthCodeOrder[i]], 3);
    const std::vector<uint16_t> lengthCodesOf = CanonicalCodes(lengthLengths);
    for (const LengthSymbol& s : lengthSymbols) {
        bits.Put(lengthCodesOf[s.symbol], lengthLengths[s.symbol]);
        if (s.extraBits > 0) bits.Put(s.extra, s.extraBits);
    }
    const std::vector<uint16_t> literalCodesOf = CanonicalCodes(literalLengths);
    const std::vector<uint16_t> distanceCodesOf = CanonicalCodes(distanceLengths);
    for (const Token& token : tokens) {
        if (token.length == 0) {
            bits.Put(literalCodesOf[token.value], literalLengths[token.value]);
            continue;
        }
        const int lengthCode = LengthCode(token.length);
        bits.Put(literalCodesOf[257 + lengthCode], literalLengths[257 + lengthCode]);
        if (lengthExtra[lengthCode] > 0) {
            bits.Put(token.length - lengthBase[lengthCode], lengthExtra[lengthCode]);
        }
        const int distanceCode = DistanceCode(token.value);
        bits.Put(distanceCodesOf[distanceCode], distanceLengths[distanceCode]);
        if (distanceExtra[distanceCode] > 0) {
            bits.Put(token.value - distanceBase[distanceCode], distanceExtra[distanceCode]);
        }
    }
    bits.Put(literalCodesOf[endOfBlock], literalLengths[endOfBlock]);
}

}  // namespace

bool DeflateRepeatedRows(const uint8_t* rows, size_t rowBytes, int rowCount, int factor,
                         std::vector<uint8_t>& out) {
    out.clear();
    if (rows == nullptr || rowBytes < 2 || rowBytes > windowSize || rowCount < 1 || factor < 1) {
        return false;
    }
    std::vector<uint8_t> repeatRow(rowBytes, 0);
    repeatRow[0] = 2;
    const uLong repeatAdler =
        adler32(adler32(0L, Z_NULL, 0), repeatRow.data(), static_cast<uInt>(rowBytes));
    uLong adler = adler32(0L, Z_NULL, 0);
    for (int y = 0; y < rowCount; ++y) {
        adler =
            adler32(adler, rows + static_cast<size_t>(y) * rowBytes, static_cast<uInt>(rowBytes));
        for (int copy = 1; copy < factor; ++copy) {
            adler = adler32_combine(adler, repeatAdler, static_cast<z_off_t>(rowBytes));
        }
    }
    const RepeatedRows stream{rows, rowBytes, factor, static_cast<long long>(rowCount) * factor};
    std::vector<Token> tokens;
    tokens.reserve(static_cast<size_t>(rowCount) * (16 + 4 * factor));
    ParseStream(stream, rowBytes * static_cast<size_t>(factor), tokens);

    out.reserve(tokens.size() / 2 + 256);
    out.push_back(0x78);  // deflate, a 32 KiB window
    out.push_back(0xDA);  // the most compressed kind; the header's check bits
    BitWriter bits{out};
    WriteBlock(tokens, bits);
    bits.Flush();
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(adler >> shift));
    return true;
}
