// Deflate for rows that repeat: the matches are known, so no string is hashed or searched.
#include "platform/pictures/row_deflate.h"

#include <zlib.h>

#include <algorithm>

#include "platform/pictures/deflate_stream.h"

namespace {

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
// 258 bytes; k is at least factor. A repeating row always equals the one a screen row above it.
size_t CopyLength(const RepeatedRows& s, long long k, size_t i) {
    size_t length = 0;
    while (length < static_cast<size_t>(deflateMaxMatch) && k < s.streamRows) {
        const size_t limit = std::min(s.rowBytes - i, deflateMaxMatch - length);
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

// How many bytes from row k, byte i, equal value, at most 258.
size_t RunLengthFrom(const RepeatedRows& s, long long k, size_t i, uint8_t value) {
    size_t length = 0;
    while (length < static_cast<size_t>(deflateMaxMatch) && k < s.streamRows) {
        const size_t limit = std::min(s.rowBytes - i, deflateMaxMatch - length);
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
// where they tie, as its distance costs no extra bits. Where neither reaches three bytes, a
// pattern a little way back along the row; else a literal. Strings found further back by a hash,
// tried instead, made the enlarged graphs larger on the whole (bench/README.md): a short match
// far back costs more bits than the literals it saves, and each distance more makes the codes of
// the others longer.
void ParseStream(const RepeatedRows& s, size_t aboveDistance, std::vector<DeflateToken>& tokens) {
    const bool copies = aboveDistance <= deflateWindow;
    long long k = 0;
    size_t i = 0;
    int before = -1;
    while (k < s.streamRows) {
        const size_t run = before >= 0 ? RunLengthFrom(s, k, i, static_cast<uint8_t>(before)) : 0;
        const size_t copy = copies && k >= s.factor ? CopyLength(s, k, i) : 0;
        size_t length = std::max(run, copy);
        size_t distance = run >= copy ? 1 : aboveDistance;
        if (length < static_cast<size_t>(deflateMinMatch) && !s.Repeats(k)) {
            // A curve that wavers about one row, the digits of a text: only a match that saves
            // more than its distance's extra bits cost.
            const uint8_t* row = s.Row(k);
            const size_t limit = std::min<size_t>(s.rowBytes - i, deflateMaxMatch);
            uint32_t head = 0;
            if (limit >= nearMatch) std::memcpy(&head, row + i, sizeof head);
            const size_t farthest = limit >= nearMatch ? nearBackPerFactor * s.factor : 0;
            for (size_t back = 2; back <= farthest && back <= i; ++back) {
                // Its first bytes tell most places apart at once.
                uint32_t there;
                std::memcpy(&there, row + i - back, sizeof there);
                if (there != head) continue;
                const size_t same = CommonLength(row + i, row + i - back, limit);
                const size_t worth = nearMatch + DistanceExtraBits(static_cast<int>(back));
                if (same > length && same >= worth) {
                    length = same;
                    distance = back;
                }
            }
        }
        if (length < static_cast<size_t>(deflateMinMatch)) {
            tokens.push_back(DeflateToken{0, s.At(k, i)});
            length = 1;
        } else {
            tokens.push_back(
                DeflateToken{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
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

}  // namespace

bool DeflateRepeatedRows(const uint8_t* rows, size_t rowBytes, int rowCount, int factor,
                         std::vector<uint8_t>& out) {
    out.clear();
    if (rows == nullptr || rowBytes < 2 || rowBytes > deflateWindow || rowCount < 1 || factor < 1) {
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
    std::vector<DeflateToken> tokens;
    tokens.reserve(static_cast<size_t>(rowCount) * (16 + 4 * factor));
    ParseStream(stream, rowBytes * static_cast<size_t>(factor), tokens);
    WriteZlibStream(tokens, static_cast<uint32_t>(adler), out);
    return true;
}
