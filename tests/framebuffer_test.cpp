// Tests of the framebuffer and its reduction.
#include <gtest/gtest.h>

#include <random>

#include "platform/pictures/framebuffer.h"

namespace {

// Each target pixel the brightest of the source pixels its area touches, found the slow way.
uint8_t Reference(const Framebuffer& source, int width, int height, int x, int y) {
    const auto span = [](int i, int n, int m, int& first, int& last) {
        first = static_cast<int>(static_cast<long long>(i) * m / n);
        last = static_cast<int>((static_cast<long long>(i + 1) * m + n - 1) / n) - 1;
        if (last > m - 1) last = m - 1;
        if (last < first) last = first;
    };
    int x0, x1, y0, y1;
    span(x, width, source.width, x0, x1);
    span(y, height, source.height, y0, y1);
    uint8_t best = 0;
    for (int sy = y0; sy <= y1; ++sy) {
        for (int sx = x0; sx <= x1; ++sx) {
            if (Brightness(source.At(sx, sy)) > Brightness(best)) best = source.At(sx, sy);
        }
    }
    return best;
}

TEST(Resample, EqualsTheBrightestPixelOfEachArea) {
    std::mt19937 random(7);
    Framebuffer source = MakeFramebuffer(64, 48);
    // Sparse like a graph, with runs long enough to cover whole words and single pixels.
    for (uint8_t& pixel : source.pixels) pixel = random() % 20 == 0 ? random() % 16 : 0;
    for (int x = 0; x < 64; ++x) source.Set(x, 20, 7);
    struct Size {
        int width, height;
    };
    for (Size size : {Size{64, 48}, Size{13, 10}, Size{40, 30}, Size{128, 96}, Size{100, 75},
                      Size{1, 1}, Size{64, 1}}) {
        const Framebuffer target = ResampleKeepingLines(source, size.width, size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                ASSERT_EQ(target.At(x, y), Reference(source, size.width, size.height, x, y))
                    << size.width << "x" << size.height << " at " << x << "," << y;
            }
        }
    }
}

TEST(Resample, LooksOnlyWhereTheRowsAreSaidToBeLit) {
    Framebuffer source = MakeFramebuffer(64, 48);
    source.Set(3, 2, 15);
    source.Set(40, 2, 7);
    source.Set(63, 47, 12);
    RowSpans lit;
    lit.first.assign(48, 64);
    lit.last.assign(48, -1);
    lit.first[2] = 3;
    lit.last[2] = 40;
    lit.first[47] = 60;
    lit.last[47] = 63;
    const Framebuffer all = ResampleKeepingLines(source, 16, 12);
    EXPECT_EQ(ResampleKeepingLines(source, 16, 12, &lit).pixels, all.pixels);
    // A pixel outside the spans is not looked at.
    lit.last[2] = 39;
    EXPECT_EQ(ResampleKeepingLines(source, 16, 12, &lit).At(10, 0), 0);
    EXPECT_EQ(all.At(10, 0), 7);
}

TEST(Brightness, RanksThePaletteByHowBrightItLooks) {
    EXPECT_LT(Brightness(0), Brightness(8));   // black, dark grey
    EXPECT_LT(Brightness(8), Brightness(7));   // light grey
    EXPECT_LT(Brightness(7), Brightness(15));  // white
    EXPECT_LT(Brightness(1), Brightness(14));  // blue, yellow
}

}  // namespace
