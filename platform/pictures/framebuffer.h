// A 16-colour indexed picture, the palette it is shown in, and resampling that keeps thin lines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour indices, row by row

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, uint8_t color) { pixels[static_cast<size_t>(y) * width + x] = color; }
};

Framebuffer MakeFramebuffer(int width, int height);

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The standard 16-colour PC palette.
inline constexpr Rgb palette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// A palette colour as one 32-bit pixel 0xAARRGGBB, opaque, as the windows take their pixels.
constexpr uint32_t OpaqueArgb(uint8_t color) {
    const Rgb& c = palette[color & 15];
    return 0xff000000u | static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 |
           c.blue;
}

struct BrightnessRanks {
    int rank[16];
};

constexpr BrightnessRanks MakeBrightnessRanks() {
    BrightnessRanks ranks{};
    for (int color = 0; color < 16; ++color) {
        const Rgb& c = palette[color];
        // Luma weights scaled to integers; the index breaks ties so the order is total.
        ranks.rank[color] = (299 * c.red + 587 * c.green + 114 * c.blue) * 16 + color;
    }
    return ranks;
}

inline constexpr BrightnessRanks brightnessRanks = MakeBrightnessRanks();

// Rank of a colour by how bright it looks; where pixels merge, the brightest one wins.
inline int Brightness(uint8_t color) {
    return brightnessRanks.rank[color & 15];
}

// The source pixels [first, last] that target pixel i of n covers along a side of m pixels.
void CoveredSpan(int i, int n, int m, int& first, int& last);

// Where the rows of a picture may hold lit pixels: row y only in first[y]..last[y], none where
// first[y] > last[y]. What draws a picture can keep it, to spare the readers the black.
struct RowSpans {
    std::vector<int> first;
    std::vector<int> last;
};

// Calls visit(x, color) for each lit pixel of row y in [begin, end). A graph is mostly black:
// black pixels are passed over eight at a time, and within a word only its lit bytes are visited.
template <typename Visit>
inline void ForEachLitPixel(const Framebuffer& picture, int y, int begin, int end, Visit&& visit) {
    const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
    int x = begin;
    for (; x + 8 <= end; x += 8) {
        uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        while (word != 0) {
            const int byte = std::endian::native == std::endian::little
                                 ? std::countr_zero(word) / 8
                                 : std::countl_zero(word) / 8;
            visit(x + byte, row[x + byte]);
            const int shift = std::endian::native == std::endian::little ? 8 * byte : 56 - 8 * byte;
            word &= ~(uint64_t{0xFF} << shift);
        }
    }
    for (; x < end; ++x) {
        if (row[x] != 0) visit(x, row[x]);
    }
}

// Whether lit holds a span for each row of the picture.
inline bool SpansFit(const RowSpans* lit, const Framebuffer& picture) {
    return lit != nullptr && static_cast<int>(lit->first.size()) == picture.height &&
           static_cast<int>(lit->last.size()) == picture.height;
}

// Scales the picture to width x height. Enlarging repeats pixels; reducing gives each target pixel
// the brightest of the source pixels it covers, so a one-pixel line never disappears.
// lit, where given, tells which parts of the source to look at.
Framebuffer ResampleKeepingLines(const Framebuffer& source, int width, int height,
                                 const RowSpans* lit = nullptr);
