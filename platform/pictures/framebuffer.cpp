// The framebuffer and its reduction that keeps thin lines.
#include "platform/pictures/framebuffer.h"

#include <algorithm>

// Makes black pictures and resamples them so that a lit source pixel is not skipped when
// shrinking. ResampleKeepingLines turns CoveredSpan around into one table per axis, from source
// index to target range, then pushes lit source pixels out to their targets, where the brightest
// stays. Black needs no writing, as the target starts out as 0.
Framebuffer MakeFramebuffer(int width, int height) {
    Framebuffer picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height, 0);
    return picture;
}

// The start rounds down and the end up, so neighbours may share a pixel but leave none out: with n
// = 2 and m = 3, pixel 0 covers 0..1 and pixel 1 covers 1..2. n and m must be above 0.
void CoveredSpan(int i, int n, int m, int& first, int& last) {
    first = static_cast<int>(static_cast<long long>(i) * m / n);
    last = static_cast<int>((static_cast<long long>(i + 1) * m + n - 1) / n) - 1;
    last = std::max(first, std::min(last, m - 1));
}

Framebuffer ResampleKeepingLines(const Framebuffer& source, int width, int height,
                                 const RowSpans* lit) {
    Framebuffer target = MakeFramebuffer(width, height);
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return target;
    // Which target pixels each source column and row falls under: a contiguous range, as the
    // covered spans only grow with the target index.
    const auto covering = [](int n, int m, std::vector<int>& low, std::vector<int>& high) {
        low.assign(m, n);
        high.assign(m, -1);
        for (int i = 0; i < n; ++i) {
            int first, last;
            CoveredSpan(i, n, m, first, last);
            for (int s = first; s <= last; ++s) {
                low[s] = std::min(low[s], i);
                high[s] = std::max(high[s], i);
            }
        }
    };
    std::vector<int> lowX, highX, lowY, highY;
    covering(width, source.width, lowX, highX);
    covering(height, source.height, lowY, highY);
    uint8_t* const out = target.pixels.data();
    const int* const firstColumn = lowX.data();
    const int* const lastColumn = highX.data();
    const auto spread = [&](int sx, int sy, uint8_t c) {
        const int rank = Brightness(c);
        for (int ty = lowY[sy]; ty <= highY[sy]; ++ty) {
            uint8_t* row = out + static_cast<size_t>(ty) * width;
            for (int tx = firstColumn[sx]; tx <= lastColumn[sx]; ++tx) {
                // Ranks have no ties among the 16 colours, so the order of visits cannot change
                // the result.
                if (rank > Brightness(row[tx])) row[tx] = c;
            }
        }
    };
    const bool spansKnown = SpansFit(lit, source);
    for (int sy = 0; sy < source.height; ++sy) {
        int begin = 0;
        int end = source.width;
        if (spansKnown) {
            // A row marked empty, such as first 5 and last 4, gives begin 5 and end 5, and nothing
            // is visited.
            begin = std::max(lit->first[sy], 0);
            end = std::min(lit->last[sy] + 1, source.width);
        }
        ForEachLitPixel(source, sy, begin, end, [&](int sx, uint8_t c) { spread(sx, sy, c); });
    }
    return target;
}
