// The PNG encoder: an indexed picture as a PNG file of its used colours.
#include "platform/pictures/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pictures/picture_deflate.h"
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

UsedColorTable ColorTableOf(uint16_t used) {
    UsedColorTable colors;
    for (int c = 0; c < 16; ++c) {
        if (!(used & (1u << c))) continue;
        colors.index[c] = static_cast<uint8_t>(colors.count);
        colors.color[colors.count++] = static_cast<uint8_t>(c);
    }
    return colors;
}

UsedColorTable FindUsedColors(const Framebuffer& picture) {
    return ColorTableOf(UsedColors(picture));
}

// A group of eight pixels of a row that are not all black: its row and which eight of the row.
struct LitGroup {
    uint16_t row;
    uint16_t group;
};

// The colours the picture uses, with its lit groups of eight in lit, in order; the pixels after
// the last whole group of a row are counted in the colours but not listed. One pass over the
// pixels for both: a graph is black but for thin lines, so the rows are packed from the list.
uint16_t ScanLitGroups(const Framebuffer& picture, std::vector<LitGroup>& lit) {
    lit.clear();
    uint16_t used = 0;
    uint64_t lastWord = 0;
    const int width = picture.width;
    // A lit group: its colours, unless it is the one before again (an axis crosses every row at
    // one place).
    auto take = [&](int y, int x, uint64_t word) {
        if (word == 0) {
            used |= 1;
            return;
        }
        lit.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(x / 8)});
        if (word == lastWord) return;
        for (int i = 0; i < 8; ++i) used |= static_cast<uint16_t>(1u << ((word >> (8 * i)) & 15));
        lastWord = word;
    };
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(y) * width];
        int x = 0;
        // Four groups at a time, most of them black.
        for (; x + 32 <= width; x += 32) {
            uint64_t a, b, c, d;
            std::memcpy(&a, pixels + x, 8);
            std::memcpy(&b, pixels + x + 8, 8);
            std::memcpy(&c, pixels + x + 16, 8);
            std::memcpy(&d, pixels + x + 24, 8);
            if (((a | b) | (c | d)) == 0) {
                used |= 1;
                continue;
            }
            take(y, x, a);
            take(y, x + 8, b);
            take(y, x + 16, c);
            take(y, x + 24, d);
        }
        for (; x + 8 <= width; x += 8) {
            uint64_t word;
            std::memcpy(&word, pixels + x, sizeof word);
            take(y, x, word);
        }
        for (; x < width; ++x) used |= static_cast<uint16_t>(1u << (pixels[x] & 15));
    }
    return used;
}

// The fewest bits a pixel that tell the colours apart: a graph uses three colours, so two bits.
int BitDepth(int colorCount) {
    if (colorCount <= 2) return 1;
    if (colorCount <= 4) return 2;
    return 4;
}

// Rows of pixels packed high bits first into raw, which is all 0, each after filter byte 0
// (none): the lit groups of eight, each into depth bytes of its own, then the pixels after the
// last whole group of each row. Black, where the picture uses it, is index 0, so the rest stays.
// On graphs of sin x, x^2-3*x, tan x, 1/x, log x and odm x at zooms 1, 16 and 200, Sub, Up and a
// choice per row each made the compressed data larger (optipng -o7 keeps None on all of them):
// flat colour with thin lines repeats well as it is.
template <int depth>
void PackRows(const Framebuffer& picture, const std::vector<LitGroup>& lit,
              const UsedColorTable& colors, uint8_t* raw) {
    constexpr int perByte = 8 / depth;
    const int width = picture.width;
    const size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    // The same eight come again and again, so the last ones packed are kept.
    uint64_t lastWord = 0;
    uint32_t lastPacked = 0;
    for (const LitGroup& g : lit) {
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(g.row) * width + g.group * 8];
        uint64_t word;
        std::memcpy(&word, pixels, sizeof word);
        if (word != lastWord) {
            // Byte i / perByte of the group in bits 8 * (i / perByte) up.
            lastPacked = 0;
            for (int i = 0; i < 8; ++i) {
                const int shift = 8 * (i / perByte) + 8 - depth * (i % perByte + 1);
                lastPacked |= static_cast<uint32_t>(colors.index[pixels[i] & 15]) << shift;
            }
            lastWord = word;
        }
        uint8_t* bytes = raw + (rowBytes + 1) * g.row + 1 + static_cast<size_t>(g.group) * depth;
        for (int k = 0; k < depth; ++k) bytes[k] = static_cast<uint8_t>(lastPacked >> (8 * k));
    }
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = raw + (rowBytes + 1) * y + 1;
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(y) * width];
        for (int x = width / 8 * 8; x < width; ++x) {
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

// The buffers of the rows and of their compressed form, kept from one picture to the next: a
// run of graphs then does not take and give back their memory per graph.
struct PngWork {
    std::vector<uint8_t> raw;
    std::vector<uint8_t> packed;
    std::vector<LitGroup> lit;
};

PngWork work;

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
    const UsedColorTable colors = ColorTableOf(ScanLitGroups(picture, work.lit));
    const int depth = BitDepth(colors.count);
    const size_t rowBytes = (static_cast<size_t>(picture.width) * depth + 7) / 8;
    const size_t rawSize = (rowBytes + 1) * picture.height;
    if (work.raw.size() < rawSize) work.raw.resize(rawSize);
    uint8_t* const raw = work.raw.data();
    std::memset(raw, 0, rawSize);
    if (depth == 1) PackRows<1>(picture, work.lit, colors, raw);
    if (depth == 2) PackRows<2>(picture, work.lit, colors, raw);
    if (depth == 4) PackRows<4>(picture, work.lit, colors, raw);
    if (!DeflatePictureRows(raw, rowBytes + 1, picture.height, work.packed)) return {};
    return PngFile(picture.width, picture.height, depth, colors, work.packed.data(),
                   work.packed.size());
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
