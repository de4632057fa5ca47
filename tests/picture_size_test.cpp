// Tests of the picture sizing and resampling.
#include <gtest/gtest.h>

#include "platform/pictures/picture_size.h"

namespace {

struct FitCase {
    const char* name;
    TerminalSize terminal;
    int cellWidth;
    int cellHeight;
    int maxSide;
    int width;
    int height;
};

class PictureSizeFit : public testing::TestWithParam<FitCase> {};

TEST_P(PictureSizeFit, GivesTheSize) {
    const FitCase& c = GetParam();
    PictureSize size = FitPicture(640, 480, c.terminal, c.cellWidth, c.cellHeight, c.maxSide);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
}

// Usable space is columns x cell width by (rows - 1) x cell height.
INSTANTIATE_TEST_SUITE_P(
    PictureSizeWindows, PictureSizeFit,
    testing::Values(
        // 480x299 px: reduced to the width that 299 rows allow at 4:3.
        FitCase{"Xterm80x24", {80, 24, 484, 316}, 6, 13, 0, 399, 299},
        // 2000x1180 px: the height allows only factor 2.
        FitCase{"Wide200x60", {200, 60, 0, 0}, 10, 20, 0, 1280, 960},
        // The same window for Sixel, where xterm takes at most 1000x1000.
        FitCase{"Wide200x60Sixel", {200, 60, 0, 0}, 10, 20, sixelMaxSide, 640, 480},
        FitCase{"NoWindow", {0, 0, 0, 0}, 10, 20, 0, 640, 480},
        FitCase{"NoColumns", {0, 24, 0, 0}, 10, 20, 0, 640, 480},
        FitCase{"NoRows", {80, 0, 0, 0}, 10, 20, 0, 640, 480},
        FitCase{"UnknownCell", {80, 24, 0, 0}, 0, 0, 0, 640, 480},
        // 5000x2980 px: factor 6 by height.
        FitCase{"Huge500x150", {500, 150, 0, 0}, 10, 20, 0, 3840, 2880},
        // A bogus ioctl: the sides stop at pictureMaxSide (8192 / 640 = 12).
        FitCase{"Bogus65535", {65535, 65535, 0, 0}, 10, 20, 0, 7680, 5760},
        FitCase{"ExactFit", {64, 49, 0, 0}, 10, 10, 0, 640, 480},
        // One column short of factor 1: the width decides.
        FitCase{"OneColumnShort", {63, 49, 0, 0}, 10, 10, 0, 630, 472},
        // One row only: nothing is left below the picture, yet it stays a picture.
        FitCase{"OneRow", {80, 1, 0, 0}, 10, 20, 0, 1, 1}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Over many windows: the picture fits the space, is a whole multiple as large as possible, or,
// where the space is smaller than the screen, 4:3 and as wide as the space allows.
TEST(PictureSizeSweep, FitsAndUsesTheSpace) {
    const int cells[][2] = {{6, 13}, {7, 15}, {8, 16}, {9, 18}, {10, 20}, {16, 32}};
    for (const auto& cell : cells) {
        for (int columns = 10; columns <= 400; columns += 13) {
            for (int rows = 2; rows <= 150; rows += 7) {
                TerminalSize terminal{columns, rows, 0, 0};
                PictureSize size = FitPicture(640, 480, terminal, cell[0], cell[1], 0);
                const int spaceWidth = std::min(columns * cell[0], pictureMaxSide);
                const int spaceHeight = std::min((rows - 1) * cell[1], pictureMaxSide);
                SCOPED_TRACE(testing::Message() << columns << "x" << rows << " cells of " << cell[0]
                                                << "x" << cell[1]);
                ASSERT_LE(size.width, spaceWidth);
                ASSERT_LE(size.height, spaceHeight);
                if (spaceWidth >= 640 && spaceHeight >= 480) {
                    const int factor = size.width / 640;
                    ASSERT_EQ(size.width, 640 * factor);
                    ASSERT_EQ(size.height, 480 * factor);
                    ASSERT_TRUE(640 * (factor + 1) > spaceWidth ||
                                480 * (factor + 1) > spaceHeight);
                } else {
                    ASSERT_EQ(size.height, size.width * 480 / 640);
                    const int wider = size.width + 1;
                    ASSERT_TRUE(wider > spaceWidth || wider * 480 / 640 > spaceHeight);
                }
            }
        }
    }
}

TEST(PictureSizeScale, EnlargesByRepeatingAndKeepsLinesWhenReducing) {
    Framebuffer screen = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) screen.Set(x, 101, 14);  // a one-pixel line
    screen.Set(7, 3, 9);

    Framebuffer same = ScalePicture(screen, {640, 480});
    EXPECT_EQ(same.pixels, screen.pixels);

    for (int factor : {2, 3}) {
        Framebuffer enlarged = ScalePicture(screen, {640 * factor, 480 * factor});
        ASSERT_EQ(enlarged.width, 640 * factor);
        ASSERT_EQ(enlarged.height, 480 * factor);
        for (int y = 0; y < enlarged.height; ++y) {
            for (int x = 0; x < enlarged.width; ++x) {
                ASSERT_EQ(enlarged.At(x, y), screen.At(x / factor, y / factor))
                    << "factor " << factor << " at " << x << "," << y;
            }
        }
    }

    Framebuffer reduced = ScalePicture(screen, {399, 299});
    ASSERT_EQ(reduced.width, 399);
    ASSERT_EQ(reduced.height, 299);
    const int lineRow = 101 * 299 / 480;
    for (int x = 0; x < 399; ++x) EXPECT_EQ(reduced.At(x, lineRow), 14) << x;
}

}  // namespace
