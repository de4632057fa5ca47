// The Sixel encoder: an indexed picture as one Sixel escape string.
#include "platform/pictures/sixel_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pictures/append_number.h"
#include "platform/pictures/used_colors.h"
#include "platform/terminal/escapes.h"

namespace {

// Sixel colours are given in percent.
int Percent(uint8_t channel) {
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

// A run of one sixel character; '!' repeats it where that is shorter than writing it out.
void AppendRun(std::string& out, char sixel, int count) {
    if (count <= 3) {
        out.append(static_cast<size_t>(count), sixel);
        return;
    }
    out += '!';
    AppendNumber(out, count);
    out += sixel;
}

// The first index from `from` up to `end` whose byte is not 0, a word at a time.
int SkipZeros(const uint8_t* bytes, int from, int end) {
    while (from + 8 <= end) {
        uint64_t word;
        std::memcpy(&word, bytes + from, sizeof word);
        if (word != 0) {
            return from + (std::endian::native == std::endian::little ? std::countr_zero(word)
                                                                      : std::countl_zero(word)) /
                              8;
        }
        from += 8;
    }
    while (from < end && bytes[from] == 0) ++from;
    return from;
}

// One colour's line in a band: its sixels for columns 0..last.
void AppendColorLine(std::string& out, const uint8_t* bits, int last) {
    int x = 0;
    while (x <= last) {
        int end = x + 1;
        if (bits[x] == 0) {
            end = SkipZeros(bits, end, last + 1);
        } else {
            while (end <= last && bits[end] == bits[x]) ++end;
        }
        AppendRun(out, static_cast<char>('?' + bits[x]), end - x);
        x = end;
    }
}

// The sixel bits of one band, a line per colour, kept from one picture to the next and left all
// 0 after each band.
std::vector<uint8_t> bandBits;

}  // namespace

std::string EncodeSixel(const Framebuffer& picture, SixelRegisters registers) {
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0) return {};
    std::string out;
    out.reserve(8192);
    // Black is never drawn. With P2=0 and raster attributes, xterm fills the whole declared
    // width x height with colour register 0 when the first sixel arrives (init_sixel_background
    // in its graphics_sixel.c), as the VT340 erases the raster area; register 0 is defined as
    // black below, so the picture is opaque black on any terminal background without a byte of
    // band data for black. P2=1 would leave those pixels transparent instead.
    out += sixelBegin;
    out += "\"1;1;";
    AppendNumber(out, width);
    out += ';';
    AppendNumber(out, height);

    const uint16_t used = UsedColors(picture) | 1;
    for (int color = 0; color < 16; ++color) {
        if (registers == SixelRegisters::All || (used & (1u << color))) DefineColor(out, color);
    }

    if (bandBits.size() < static_cast<size_t>(16) * width) bandBits.assign(16 * width, 0);
    uint8_t* const bits = bandBits.data();
    int pendingNewlines = 0;  // empty bands are written only when something follows them
    bool anySixel = false;
    for (int top = 0; top < height; top += 6) {
        int last[16];
        std::fill(std::begin(last), std::end(last), -1);
        const int rows = std::min(6, height - top);
        for (int row = 0; row < rows; ++row) {
            const uint8_t* line = &picture.pixels[static_cast<size_t>(top + row) * width];
            const uint8_t bit = static_cast<uint8_t>(1 << row);
            // Black is skipped a word at a time.
            for (int x = SkipZeros(line, 0, width); x < width; x = SkipZeros(line, x + 1, width)) {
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
                out.append(static_cast<size_t>(pendingNewlines), '-');
                pendingNewlines = 0;
            } else {
                out += '$';
            }
            first = false;
            out += '#';
            AppendNumber(out, color);
            uint8_t* line = bits + static_cast<size_t>(color) * width;
            AppendColorLine(out, line, last[color]);
            std::fill(line, line + last[color] + 1, 0);
        }
        if (!first) anySixel = true;
        ++pendingNewlines;
    }
    // xterm fills the background only once some sixel arrives; an all-black picture gets one
    // empty sixel for that.
    if (!anySixel) out += '?';
    out += sixelEnd;
    return out;
}
