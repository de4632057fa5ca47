/*
 * Creates pictures of colour indices and scales them by picking one source colour for each target
 * pixel. Ranks are computed once from the palette into a table, which Brightness looks up.
 * ResampleKeepingLines finds the source rectangle under each target pixel through CoveredSpan and
 * keeps its highest-ranked colour.
 */
#include "platform/framebuffer.h"

#include <algorithm>

const Rgb palette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

Framebuffer MakeFramebuffer(int width, int height) {
    Framebuffer picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height, 0);
    return picture;
}

namespace {

struct BrightnessTable {
    int rank[16];
};

BrightnessTable MakeBrightnessTable() {
    BrightnessTable table{};
    for (int color = 0; color < 16; ++color) {
        // The factor 16 leaves room for an index of 0 to 15, so one step of luma outweighs any
        // index. White gives 255000 * 16 + 15 = 4080015, well within an int.
        const Rgb& c = palette[color];
        // Luma weights scaled to integers; the index breaks ties so the order is total.
        table.rank[color] = (299 * c.red + 587 * c.green + 114 * c.blue) * 16 + color;
    }
    return table;
}

const BrightnessTable brightness = MakeBrightnessTable();

}  // namespace

int Brightness(uint8_t color) {
    // The mask keeps the index inside the table: 16 ranks as 0.
    return brightness.rank[color & 15];
}

namespace {

// Source span [first, last] covered by target cell i of n over a source of size m.
void CoveredSpan(int i, int n, int m, int& first, int& last) {
    // Start rounds down and end rounds up, so neighbours may share a pixel and none is skipped.
    // With n = 4 and m = 10, cell 0 covers 0 to 2 and cell 1 covers 2 to 4.
    first = static_cast<int>(static_cast<long long>(i) * m / n);
    last = static_cast<int>((static_cast<long long>(i + 1) * m + n - 1) / n) - 1;
    last = std::max(first, std::min(last, m - 1));
}

}  // namespace

Framebuffer ResampleKeepingLines(const Framebuffer& source, int width, int height) {
    Framebuffer target = MakeFramebuffer(width, height);
    if (source.width <= 0 || source.height <= 0) return target;
    std::vector<int> firstX(width), lastX(width);
    for (int x = 0; x < width; ++x) CoveredSpan(x, width, source.width, firstX[x], lastX[x]);
    for (int y = 0; y < height; ++y) {
        int firstY, lastY;
        CoveredSpan(y, height, source.height, firstY, lastY);
        for (int x = 0; x < width; ++x) {
            uint8_t best = 0;
            // Black has the lowest rank, so any other colour in the span replaces it.
            int bestRank = Brightness(0);
            for (int sy = firstY; sy <= lastY; ++sy) {
                for (int sx = firstX[x]; sx <= lastX[x]; ++sx) {
                    uint8_t c = source.At(sx, sy);
                    if (c != best && Brightness(c) > bestRank) {
                        best = c;
                        bestRank = Brightness(c);
                    }
                }
            }
            target.Set(x, y, best);
        }
    }
    return target;
}
