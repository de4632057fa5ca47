// The codes of a deflate block and the zlib frame around it.
#include "platform/pictures/deflate_stream.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace {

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

// The codes of every length and of every distance, looked up rather than searched: lengths by
// themselves, distances up to 256 by themselves and the longer ones by 128s, as every code
// above 256 spans a multiple of 128.
struct CodeTables {
    uint8_t length[deflateMaxMatch + 1] = {};
    uint8_t distance[512] = {};
};

constexpr CodeTables MakeCodeTables() {
    CodeTables tables;
    for (int length = deflateMinMatch; length <= deflateMaxMatch; ++length) {
        int code = 0;
        while (code + 1 < 29 && lengthBase[code + 1] <= length) ++code;
        tables.length[length] = static_cast<uint8_t>(code);
    }
    for (int d = 1; d <= static_cast<int>(deflateWindow); ++d) {
        int code = 0;
        while (code + 1 < distanceCodes && distanceBase[code + 1] <= d) ++code;
        tables.distance[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = static_cast<uint8_t>(code);
    }
    return tables;
}

constexpr CodeTables codeTables = MakeCodeTables();

int LengthCode(int length) {
    return codeTables.length[length];
}

int DistanceCode(int distance) {
    return codeTables.distance[distance <= 256 ? distance - 1 : 256 + ((distance - 1) >> 7)];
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

// Bits into a buffer made large enough beforehand, four bytes at a time.
struct BitWriter {
    uint8_t* data;
    size_t at = 0;
    uint64_t buffer = 0;
    int count = 0;

    // length is at most 16.
    void Put(uint32_t bits, int length) {
        buffer |= static_cast<uint64_t>(bits) << count;
        count += length;
        if (count >= 32) {
            const uint32_t low = static_cast<uint32_t>(buffer);
            for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(low >> (8 * i));
            at += 4;
            buffer >>= 32;
            count -= 32;
        }
    }
    void Flush() {
        for (; count > 0; count -= 8) {
            data[at++] = static_cast<uint8_t>(buffer);
            buffer >>= 8;
        }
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
void WriteBlock(const std::vector<DeflateToken>& tokens, BitWriter& bits) {
    std::vector<uint32_t> literalCount(literalCodes, 0), distanceCount(distanceCodes, 0);
    for (const DeflateToken& token : tokens) {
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
    for (const DeflateToken& token : tokens) {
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

int DistanceExtraBits(int distance) {
    return distanceExtra[DistanceCode(distance)];
}

// A run of eight zeros is taken in one step: it leaves the sum of the bytes as it is and adds it
// eight times to the sum of the sums.
uint32_t Adler32(const uint8_t* data, size_t size) {
    constexpr uint32_t modulus = 65521;
    // The most bytes whose sums stay within 32 bits before they are reduced.
    constexpr size_t reducedEvery = 5552;
    uint32_t a = 1, b = 0;
    while (size > 0) {
        size_t n = std::min(size, reducedEvery);
        size -= n;
        for (; n >= 8; n -= 8, data += 8) {
            uint64_t word;
            std::memcpy(&word, data, sizeof word);
            if (word == 0) {
                b += 8 * a;
                continue;
            }
            for (int i = 0; i < 8; ++i) {
                a += data[i];
                b += a;
            }
        }
        for (; n > 0; --n) {
            a += *data++;
            b += a;
        }
        a %= modulus;
        b %= modulus;
    }
    return b << 16 | a;
}

void WriteZlibStream(const std::vector<DeflateToken>& tokens, uint32_t adler,
                     std::vector<uint8_t>& out) {
    // The block's header and its codes' lengths take at most 3 + 14 + 19 * 3 + 316 * (7 + 7)
    // bits, a token at most 48, the end of the block 15.
    const size_t start = out.size();
    out.resize(start + 2 + 600 + 6 * (tokens.size() + 1) + 4);
    out[start] = 0x78;      // deflate, a 32 KiB window
    out[start + 1] = 0xDA;  // the most compressed kind; the header's check bits
    BitWriter bits{out.data() + start + 2};
    WriteBlock(tokens, bits);
    bits.Flush();
    size_t end = start + 2 + bits.at;
    for (int shift = 24; shift >= 0; shift -= 8) out[end++] = static_cast<uint8_t>(adler >> shift);
    out.resize(end);
}
