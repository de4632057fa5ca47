#include "platform/pictures/png_encoder.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

void AppendBigEndian(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

void AppendChunk(std::string& out, const char type[4], const uint8_t* data, size_t length) {
    AppendBigEndian(out, static_cast<uint32_t>(length));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), length);
    // The CRC covers the type and the data, not the length.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + typeAt),
                static_cast<uInt>(length + 4));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

// The colours the picture uses, in palette order, each with its index in the PNG's palette.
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

// The fewest bits a pixel that tell the colours apart: a graph uses three colours, so two bits.
int BitDepth(int colorCount) {
    if (colorCount <= 2) return 1;
    if (colorCount <= 4) return 2;
    return 4;
}

// Rows of pixels packed high bits first, each after filter byte 0 (none). On a plotted graph
// Sub and Up made the compressed data larger, not smaller: flat colour with thin lines repeats
// well as it is.
std::vector<uint8_t> PackRows(const Framebuffer& picture, const UsedColors& colors, int depth) {
    const size_t rowBytes = (static_cast<size_t>(picture.width) * depth + 7) / 8;
    const int perByte = 8 / depth;
    std::vector<uint8_t> raw((rowBytes + 1) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = &raw[(rowBytes + 1) * y + 1];
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(y) * picture.width];
        for (int x = 0; x < picture.width; ++x) {
            const int shift = 8 - depth * (x % perByte + 1);
            row[x / perByte] |= static_cast<uint8_t>(colors.index[pixels[x] & 15] << shift);
        }
    }
    return raw;
}

}  // namespace

std::string EncodePng(const Framebuffer& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    const UsedColors colors = FindUsedColors(picture);
    const int depth = BitDepth(colors.count);
    std::vector<uint8_t> raw = PackRows(picture, colors, depth);
    // Run-length matching suits a black screen with thin lines: on a graph it packs as tightly as
    // level 9 of the usual strategy, at a tenth of its time.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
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
    for (int i = 0; i < 8; ++i)
        header[i] = static_cast<uint8_t>(sides[i / 4] >> (24 - 8 * (i % 4)));
    header[8] = static_cast<uint8_t>(depth);
    header[9] = 3;  // colour type: indexed
    // Compression, filter method and interlace stay 0.
    AppendChunk(out, "IHDR", header, sizeof header);

    uint8_t entries[16 * 3];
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
