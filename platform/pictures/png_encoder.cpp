// The PNG encoder: an indexed picture as a PNG file of its used colours.
#include "platform/pictures/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pictures/picture_size.h"
#include "platform/pictures/row_deflate.h"
#include "platform/pictures/used_colors.h"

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
struct UsedColorTable {
    int count = 0;
    uint8_t color[16] = {};
    uint8_t index[16] = {};
};

UsedColorTable FindUsedColors(const Framebuffer& picture) {
    const uint16_t used = UsedColors(picture);
    UsedColorTable colors;
    for (int c = 0; c < 16; ++c) {
        if (!(used & (1u << c))) continue;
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

// Rows of pixels packed high bits first into raw, which is all 0, each after filter byte 0
// (none). Black, where the picture uses it, is index 0, so it is passed over a word at a time.
// On graphs of sin x, x^2-3*x, tan x, 1/x, log x and odm x at zooms 1, 16 and 200, Sub, Up and a
// choice per row each made the compressed data larger (optipng -o7 keeps None on all of them):
// flat colour with thin lines repeats well as it is.
template <int depth>
void PackRows(const Framebuffer& picture, const UsedColorTable& colors, uint8_t* raw) {
    constexpr int perByte = 8 / depth;
    const int width = picture.width;
    const size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = raw + (rowBytes + 1) * y + 1;
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(y) * width];
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t word;
            std::memcpy(&word, pixels + x, sizeof word);
            if (word == 0) continue;
            for (int i = x; i < x + 8; ++i) {
                const int shift = 8 - depth * (i % perByte + 1);
                row[i / perByte] |= static_cast<uint8_t>(colors.index[pixels[i] & 15] << shift);
            }
        }
        for (; x < width; ++x) {
            const int shift = 8 - depth * (x % perByte + 1);
            row[x / perByte] |= static_cast<uint8_t>(colors.index[pixels[x] & 15] << shift);
        }
    }
}

// The rows of the screen enlarged by factor across, each after filter byte 0, into raw, which is
// all 0: each pixel is written factor times over, and black, index 0 where it is used, is passed
// over a word at a time as by PackRows.
template <int depth>
void PackEnlargedRows(const Framebuffer& screen, int factor, const UsedColorTable& colors,
                      uint8_t* raw, size_t rowBytes) {
    constexpr int perByte = 8 / depth;
    const int width = screen.width;
    for (int y = 0; y < screen.height; ++y) {
        uint8_t* row = raw + (rowBytes + 1) * y + 1;
        const uint8_t* pixels = &screen.pixels[static_cast<size_t>(y) * width];
        int x = 0;
        while (x < width) {
            if (x + 8 <= width) {
                uint64_t word;
                std::memcpy(&word, pixels + x, sizeof word);
                if (word == 0) {
                    x += 8;
                    continue;
                }
            }
            const int end = std::min(x + 8, width);
            for (; x < end; ++x) {
                const uint8_t value = colors.index[pixels[x] & 15];
                if (value == 0) continue;
                const size_t first = static_cast<size_t>(x) * factor;
                for (size_t at = first; at < first + factor; ++at) {
                    const int shift = 8 - depth * (static_cast<int>(at % perByte) + 1);
                    row[at / perByte] |= static_cast<uint8_t>(value << shift);
                }
            }
        }
    }
}

// One deflate stream and the buffers of the rows and of their compressed form, kept from one
// picture to the next: a run of graphs then does not take and give back their memory per graph.
struct PngWork {
    z_stream stream{};
    bool streamReady = false;
    std::vector<uint8_t> raw;
    std::vector<uint8_t> packed;
};

PngWork work;

// How deflate looks for repeats. A graph is black with thin lines: most of what repeats is the
// row above, a row's length back, which run-length matching (distance 1 only) cannot see, so
// steep lines cost it a literal or two per row. Up to the screen's size, every string is hashed
// and each match is looked for a little further back than a row, which comes close to optipng
// -o7's bytes on every graph measured (bench/README.md). Larger pictures, all of
// them enlargements whose rows repeat in whole, keep to run-length matching, whose time does not
// grow with the length of a row.
constexpr size_t searchedPixels = 640 * 480;

bool Deflate(const uint8_t* raw, size_t size, size_t rowBytes, size_t pixels, size_t& packedSize) {
    z_stream& stream = work.stream;
    if (!work.streamReady) {
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK)
            return false;
        work.streamReady = true;
    } else if (deflateReset(&stream) != Z_OK) {
        return false;
    }
    // The tuning is undone by every reset.
    if (pixels <= searchedPixels) {
        const int chain = static_cast<int>(std::min<size_t>(rowBytes + 32, 4096));
        // Level 3 matches greedily; its lazy-match limit is then how long a match may be and still
        // have its strings hashed: all of them.
        if (deflateParams(&stream, 3, Z_DEFAULT_STRATEGY) != Z_OK ||
            deflateTune(&stream, 32, 258, 258, chain) != Z_OK)
            return false;
    } else if (deflateParams(&stream, Z_BEST_COMPRESSION, Z_RLE) != Z_OK) {
        return false;
    }
    const size_t bound = deflateBound(&stream, static_cast<uLong>(size));
    if (work.packed.size() < bound) work.packed.resize(bound);
    stream.next_in = const_cast<uint8_t*>(raw);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = work.packed.data();
    stream.avail_out = static_cast<uInt>(work.packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packedSize = stream.total_out;
    return result == Z_STREAM_END;
}

// The PNG file around its compressed rows.
std::string PngFile(int width, int height, int depth, const UsedColorTable& colors,
                    const uint8_t* compressed, size_t compressedSize) {
    std::string out;
    out.reserve(compressedSize + 8 + 4 * 12 + 13 + 16 * 3);
    out.append("\x89PNG\r\n\x1a\n", 8);
    uint8_t header[13] = {};
    const uint32_t sides[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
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
    AppendChunk(out, "IDAT", compressed, compressedSize);
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::string EncodePng(const Framebuffer& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    const UsedColorTable colors = FindUsedColors(picture);
    const int depth = BitDepth(colors.count);
    const size_t rowBytes = (static_cast<size_t>(picture.width) * depth + 7) / 8;
    const size_t rawSize = (rowBytes + 1) * picture.height;
    if (work.raw.size() < rawSize) work.raw.resize(rawSize);
    uint8_t* const raw = work.raw.data();
    std::memset(raw, 0, rawSize);
    if (depth == 1) PackRows<1>(picture, colors, raw);
    if (depth == 2) PackRows<2>(picture, colors, raw);
    if (depth == 4) PackRows<4>(picture, colors, raw);
    size_t packedSize = 0;
    if (!Deflate(raw, rawSize, rowBytes, static_cast<size_t>(picture.width) * picture.height,
                 packedSize))
        return {};
    return PngFile(picture.width, picture.height, depth, colors, work.packed.data(), packedSize);
}

std::string EncodePng(const Framebuffer& screen, int factor) {
    if (factor == 1) return EncodePng(screen);
    if (screen.width <= 0 || screen.height <= 0 || factor < 1 ||
        static_cast<long long>(screen.width) * factor > pictureMaxSide ||
        static_cast<long long>(screen.height) * factor > pictureMaxSide) {
        return {};
    }
    const UsedColorTable colors = FindUsedColors(screen);
    const int depth = BitDepth(colors.count);
    const int width = screen.width * factor;
    const size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    const size_t rawSize = (rowBytes + 1) * screen.height;
    if (work.raw.size() < rawSize) work.raw.resize(rawSize);
    uint8_t* const raw = work.raw.data();
    std::memset(raw, 0, rawSize);
    if (depth == 1) PackEnlargedRows<1>(screen, factor, colors, raw, rowBytes);
    if (depth == 2) PackEnlargedRows<2>(screen, factor, colors, raw, rowBytes);
    if (depth == 4) PackEnlargedRows<4>(screen, factor, colors, raw, rowBytes);
    if (!DeflateRepeatedRows(raw, rowBytes + 1, screen.height, factor, work.packed)) return {};
    return PngFile(width, screen.height * factor, depth, colors, work.packed.data(),
                   work.packed.size());
}
