// The old picture encoders, copied unchanged but for their names.
#include "tests/support/reference_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>

namespace reference {

namespace {

// Appends the decimal digits of value with no terminator. Twelve characters hold the longest int,
// -2147483648 at eleven, so to_chars cannot run out of room.
void AppendNumber(std::string& out, int value) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

int Percent(uint8_t channel) {
    // Adding 127 before the division rounds to the nearest percent: 170 gives 17127 / 255 = 67,
    // where plain truncation would give 66.
    return (channel * 100 + 127) / 255;
}

void DefineColor(std::string& out, int color) {
    const Rgb& rgb = palette[color];
    out += '#';
    AppendNumber(out, color);
    out += ";2;";
    AppendNumber(out, Percent(rgb.red));
    out += ';';
    AppendNumber(out, Percent(rgb.green));
    out += ';';
    AppendNumber(out, Percent(rgb.blue));
}

void AppendRun(std::string& out, char sixel, int count) {
    // The repeat form costs at least three characters, so it saves nothing up to a count of three.
    // Four of '~' become "!4~".
    if (count <= 3) {
        out.append(static_cast<size_t>(count), sixel);
        return;
    }
    out += '!';
    AppendNumber(out, count);
    out += sixel;
}

void AppendColorLine(std::string& out, const uint8_t* bits, int last) {
    int x = 0;
    while (x <= last) {
        int end = x + 1;
        while (end <= last && bits[end] == bits[x]) ++end;
        // A sixel character is '?' plus its six bits, so 0 to 63 map to '?' to '~'. Columns 1 1 1
        // 1 0 come out as "!4@?".
        AppendRun(out, static_cast<char>('?' + bits[x]), end - x);
        x = end;
    }
}

void AppendBigEndian(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

void AppendChunk(std::string& out, const char type[4], const uint8_t* data, size_t length) {
    AppendBigEndian(out, static_cast<uint32_t>(length));
    // The checksum covers the type and the data but not the length before them. The start is kept
    // as an offset because the appends may move the string's buffer.
    const size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), length);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + typeAt),
                static_cast<uInt>(length + 4));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

// Two maps that undo each other: color goes from packed index to palette entry, index from palette
// entry to packed index. Pixels 0, 7 and 15 give count 3, color 0 7 15, index[7] = 1 and index[15]
// = 2.
struct UsedColors {
    int count = 0;
    uint8_t color[16] = {};
    uint8_t index[16] = {};
};

UsedColors FindUsedColors(const Framebuffer& picture) {
    bool used[16] = {};
    for (uint8_t pixel : picture.pixels) used[pixel & 15] = true;
    UsedColors colors;
    for (int c = 0; c < 16; ++c) {
        if (!used[c]) continue;
        colors.index[c] = static_cast<uint8_t>(colors.count);
        colors.color[colors.count++] = static_cast<uint8_t>(c);
    }
    return colors;
}

// The smallest depth whose indices reach every used colour: three colours need 2 bits, five need
// 4. Sixteen is the most there can be, so 4 is enough.
int BitDepth(int colorCount) {
    if (colorCount <= 2) return 1;
    if (colorCount <= 4) return 2;
    return 4;
}

std::vector<uint8_t> PackRows(const Framebuffer& picture, const UsedColors& colors, int depth) {
    // Rows are padded to whole bytes: width 5 at depth 2 is 10 bits, so 2 bytes.
    const size_t rowBytes = (static_cast<size_t>(picture.width) * depth + 7) / 8;
    const int perByte = 8 / depth;
    // The zeros matter twice: the byte before each row stays 0 as its filter type, and the pixels
    // are ORed into what must start out clear.
    std::vector<uint8_t> raw((rowBytes + 1) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = &raw[(rowBytes + 1) * y + 1];
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(y) * picture.width];
        for (int x = 0; x < picture.width; ++x) {
            // The leftmost pixel takes the highest bits. At depth 2, x = 1 gives 8 - 2 * 2 = 4,
            // the second pair from the top.
            const int shift = 8 - depth * (x % perByte + 1);
            row[x / perByte] |= static_cast<uint8_t>(colors.index[pixels[x] & 15] << shift);
        }
    }
    return raw;
}

}  // namespace

Framebuffer EnlargePicture(const Framebuffer& screen, int factor) {
    Framebuffer target = MakeFramebuffer(screen.width * factor, screen.height * factor);
    const int width = target.width;
    for (int y = 0; y < screen.height; ++y) {
        const uint8_t* source = &screen.pixels[static_cast<size_t>(y) * screen.width];
        // Builds the first of the factor target rows by widening the source pixels, then copies
        // that row below itself. With factor 3, source row 2 fills target rows 6 to 8.
        uint8_t* first = &target.pixels[static_cast<size_t>(y) * factor * width];
        for (int x = 0; x < screen.width; ++x) {
            std::fill(first + x * factor, first + (x + 1) * factor, source[x]);
        }
        for (int copy = 1; copy < factor; ++copy) {
            std::copy(first, first + width, first + static_cast<size_t>(copy) * width);
        }
    }
    return target;
}

std::string EncodeSixel(const Framebuffer& picture) {
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0) return {};
    std::string out;
    out.reserve(8192);
    out += "\x1bP0;0;0q\"1;1;";
    AppendNumber(out, width);
    out += ';';
    AppendNumber(out, height);

    bool used[16] = {};
    for (uint8_t pixel : picture.pixels) used[pixel & 15] = true;
    // Register 0 is defined even when no pixel uses it, because index 0 is never drawn and
    // untouched pixels show that register.
    used[0] = true;
    for (int color = 0; color < 16; ++color) {
        if (used[color]) DefineColor(out, color);
    }

    // One row of sixel bits per colour, reused by every band. It has to be all zero when a band
    // starts, which the fill after each drawn colour restores.
    std::vector<uint8_t> bits(static_cast<size_t>(16) * width, 0);
    int pendingNewlines = 0;
    bool anySixel = false;
    for (int top = 0; top < height; top += 6) {
        int last[16];
        std::fill(std::begin(last), std::end(last), -1);
        // The last band may be short: height 8 leaves 2 rows for the second one, and the bits of
        // the other four stay 0.
        const int rows = std::min(6, height - top);
        for (int row = 0; row < rows; ++row) {
            const uint8_t* line = &picture.pixels[static_cast<size_t>(top + row) * width];
            const uint8_t bit = static_cast<uint8_t>(1 << row);
            for (int x = 0; x < width; ++x) {
                const int color = line[x] & 15;
                if (color == 0) continue;
                bits[static_cast<size_t>(color) * width + x] |= bit;
                last[color] = std::max(last[color], x);
            }
        }
        bool first = true;
        for (int color = 1; color < 16; ++color) {
            if (last[color] < 0) continue;
            if (first) {
                // Line ends are held back until a band has something to draw, so empty bands at
                // the bottom write nothing. If band 0 is drawn, band 1 is empty and band 2 is
                // drawn, "--" comes before band 2.
                out.append(static_cast<size_t>(pendingNewlines), '-');
                pendingNewlines = 0;
            } else {
                // Returns to the left edge of the same band, so that the next colour is laid over
                // the ones before it.
                out += '$';
            }
            first = false;
            out += '#';
            AppendNumber(out, color);
            uint8_t* line = &bits[static_cast<size_t>(color) * width];
            AppendColorLine(out, line, last[color]);
            // Nothing was set beyond last[color], so clearing up to there is enough.
            std::fill(line, line + last[color] + 1, 0);
        }
        if (!first) anySixel = true;
        ++pendingNewlines;
    }
    // A picture wholly of index 0 still gets one blank sixel, so its data is not empty.
    if (!anySixel) out += '?';
    out += "\x1b\\";
    return out;
}

// Takes the same steps as EncodePng does before compressing, so the rows can be compared without
// inflating a file.
std::vector<uint8_t> PngRows(const Framebuffer& picture, int& depth) {
    const UsedColors colors = FindUsedColors(picture);
    depth = BitDepth(colors.count);
    return PackRows(picture, colors, depth);
}

std::string EncodePng(const Framebuffer& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    const UsedColors colors = FindUsedColors(picture);
    const int depth = BitDepth(colors.count);
    std::vector<uint8_t> raw = PackRows(picture, colors, depth);
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
    // With room for deflateBound bytes, a single deflate call with Z_FINISH can take in all the
    // input and end the stream. Any other result gives an empty string.
    std::vector<uint8_t> packed(deflateBound(&stream, static_cast<uLong>(raw.size())));
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    const size_t packedSize = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return {};

    std::string out("\x89PNG\r\n\x1a\n", 8);
    uint8_t header[13] = {};
    const uint32_t sides[2] = {static_cast<uint32_t>(picture.width),
                               static_cast<uint32_t>(picture.height)};
    // Width, then height, with the high byte first: a width of 640 is stored as 0 0 2 128.
    for (int i = 0; i < 8; ++i)
        header[i] = static_cast<uint8_t>(sides[i / 4] >> (24 - 8 * (i % 4)));
    header[8] = static_cast<uint8_t>(depth);
    // Colour type 3 means palette indices. The three bytes after it stay 0: standard compression
    // and filtering, no interlace.
    header[9] = 3;
    AppendChunk(out, "IHDR", header, sizeof header);

    uint8_t entries[16 * 3];
    // The entries must follow the order of colors.color, since the packed rows hold those indices
    // and not the palette's own.
    for (int i = 0; i < colors.count; ++i) {
        const Rgb& rgb = palette[colors.color[i]];
        entries[3 * i] = rgb.red;
        entries[3 * i + 1] = rgb.green;
        entries[3 * i + 2] = rgb.blue;
    }
    AppendChunk(out, "PLTE", entries, static_cast<size_t>(colors.count) * 3);
    AppendChunk(out, "IDAT", packed.data(), packedSize);
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace reference
