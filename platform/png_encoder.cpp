#include "platform/png_encoder.h"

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

// Rows of two pixels per byte, high nibble first, each after filter byte 0 (none). On a plotted
// graph Sub and Up made the compressed data larger, not smaller: flat colour with thin lines
// repeats well as it is.
std::vector<uint8_t> PackRows(const Framebuffer& picture) {
    const size_t rowBytes = (static_cast<size_t>(picture.width) + 1) / 2;
    std::vector<uint8_t> raw((rowBytes + 1) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = &raw[(rowBytes + 1) * y + 1];
        const uint8_t* pixels = &picture.pixels[static_cast<size_t>(y) * picture.width];
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t nibble = pixels[x] & 15;
            row[x / 2] |= (x % 2 == 0) ? static_cast<uint8_t>(nibble << 4) : nibble;
        }
    }
    return raw;
}

}  // namespace

std::string EncodePng(const Framebuffer& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    const std::vector<uint8_t> raw = PackRows(picture);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // Level 9 saves about a third of the bytes of a graph, but takes seven times as long.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }

    std::string out("\x89PNG\r\n\x1a\n", 8);
    uint8_t header[13] = {};
    const uint32_t sides[2] = {static_cast<uint32_t>(picture.width),
                               static_cast<uint32_t>(picture.height)};
    for (int i = 0; i < 8; ++i)
        header[i] = static_cast<uint8_t>(sides[i / 4] >> (24 - 8 * (i % 4)));
    header[8] = 4;  // bit depth
    header[9] = 3;  // colour type: indexed
    // Compression, filter method and interlace stay 0.
    AppendChunk(out, "IHDR", header, sizeof header);

    uint8_t colors[16 * 3];
    for (int i = 0; i < 16; ++i) {
        colors[3 * i] = palette[i].red;
        colors[3 * i + 1] = palette[i].green;
        colors[3 * i + 2] = palette[i].blue;
    }
    AppendChunk(out, "PLTE", colors, sizeof colors);
    AppendChunk(out, "IDAT", packed.data(), packedSize);
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}
