// Tests of the axes, ticks and labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen/graphics.h"
#include "plot/plot.h"
#include "plot/tick_label.h"
#include "tests/support/memory_screen.h"

namespace {

// The text drawn at x, y, or "" when none.
std::string TextAt(int x, int y) {
    for (const ScreenText& text : ScreenTexts()) {
        if (text.x == x && text.y == y) return text.text;
    }
    return "";
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const ScreenText& text : ScreenTexts()) texts.push_back(text.text);
    return texts;
}

TEST(Axes, FrameOfTheStartingScreen) {
    MemoryScreen screen(640, 480);
    DrawAxes();
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    // Labels in drawing order: per tick the x label, its negative, the y label, its negative.
    const char* xs[] = {"2.5", "5.0", "7.5", "10.0", "12.5", "15.0", "17.5", "20.0"};
    const char* ys[] = {"1.9", "3.8", "5.6", "7.5", "9.4", "11.3", "13.1", "15.0"};
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back(xs[i]);
        expected.push_back(std::string("-") + xs[i]);
        expected.push_back(ys[i]);
        expected.push_back(std::string("-") + ys[i]);
    }
    expected.insert(expected.end(), {"0", "y", "x"});
    EXPECT_EQ(Texts(), expected);
    for (const ScreenText& text : ScreenTexts()) EXPECT_EQ(text.color, 7) << text.text;

    // Where the texts stand, by their upper-left pixel.
    EXPECT_EQ(TextAt(428, 246), "7.5");
    EXPECT_EQ(TextAt(184, 246), "-7.5");
    EXPECT_EQ(TextAt(326, 246), "0");
    EXPECT_EQ(TextAt(306, 6), "y");
    EXPECT_EQ(TextAt(626, 226), "x");
    EXPECT_EQ(TextAt(326, 176), "3.8");
    EXPECT_EQ(TextAt(326, 296), "-3.8");
}

TEST(Axes, TicksAndAxesAreLinesInLightGrey) {
    MemoryScreen screen(640, 480);
    DrawAxes();
    // The third x ticks: five pixels across the axis, nothing beyond.
    for (int x : {200, 440}) {
        for (int y = 238; y <= 242; ++y) EXPECT_EQ(GetPixel(x, y), 7) << x << "," << y;
        EXPECT_EQ(GetPixel(x, 237), 0);
        EXPECT_EQ(GetPixel(x, 243), 0);
    }
    for (int y = 0; y < 480; ++y) ASSERT_EQ(GetPixel(320, y), 7) << y;
    for (int x = 0; x < 640; ++x) ASSERT_EQ(GetPixel(x, 240), 7) << x;
    // The eighth ticks at 0 are on the screen's edge.
    for (int y = 238; y <= 242; ++y) EXPECT_EQ(GetPixel(0, y), 7);
    for (int x = 318; x <= 322; ++x) EXPECT_EQ(GetPixel(x, 0), 7);
    // The texts are drawn too, in the screen's font.
    int lit = 0;
    for (int y = 246; y < 254; ++y) {
        for (int x = 428; x < 452; ++x) lit += GetPixel(x, y) == 7;
    }
    EXPECT_GT(lit, 10);
}

TEST(Axes, LeaveWhiteInForceForTheCurve) {
    MemoryScreen screen(640, 480);
    DrawAxes();
    Line(10, 10, 12, 10);
    EXPECT_EQ(GetPixel(11, 10), 15);
}

TEST(Axes, SpacingTruncatesOnOtherScreenHeights) {
    struct Case {
        int height;
        int tickSpacing;
    };
    for (Case c : {Case{350, 21}, Case{200, 12}}) {
        MemoryScreen screen(640, c.height);
        DrawAxes();
        EXPECT_EQ(screenHeight, c.height);
        const int cy = c.height / 2;
        const int eighth = cy - 8 * c.tickSpacing;
        for (int x = 318; x <= 322; ++x) EXPECT_EQ(GetPixel(x, eighth), 7) << c.height;
        EXPECT_EQ(GetPixel(318, eighth - 1), 0) << c.height;
        // The first y label is centred on the first tick, right of the axis.
        EXPECT_EQ(TextAt(326, cy - c.tickSpacing - 4), TickLabel(c.tickSpacing, 16)) << c.height;
    }
}

struct ZoomLabels {
    int16_t zoom;
    std::vector<std::string> x;
};

class AxesAtZoom : public testing::TestWithParam<ZoomLabels> {};

TEST_P(AxesAtZoom, LabelTheXAxis) {
    MemoryScreen screen(640, 480, GetParam().zoom);
    DrawAxes();
    std::vector<std::string> texts = Texts();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(texts[4 * i], GetParam().x[i]);
        EXPECT_EQ(texts[4 * i + 1], "-" + GetParam().x[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, AxesAtZoom,
    testing::Values(
        ZoomLabels{1, {"40.0", "80.0", "120.0", "160.0", "200.0", "240.0", "280.0", "320.0"}},
        ZoomLabels{3, {"13.3", "26.7", "40.0", "53.3", "66.7", "80.0", "93.3", "106.7"}},
        ZoomLabels{200, {"0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6"}}));

TEST(TickLabel, RoundsTheExactQuotientHalvesUp) {
    struct Case {
        int distance;
        int zoom;
        const char* text;
    };
    const Case cases[] = {
        {180, 16, "11.3"},                           // 11.25
        {60, 16, "3.8"},                             // 3.75
        {90, 16, "5.6"},                             // 5.625
        {30, 16, "1.9"},                             // 1.875
        {1, 20, "0.1"},                              // 0.05 is stored a little above its decimal
        {1, 200, "0.0"},                             // 0.005
        {399, 4, "99.8"},                            // 99.75
        {999, 10, "99.9"},     {1999, 20, "100.0"},  // carries over the point
        {16376, 1, "16376.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(TickLabel(c.distance, c.zoom), c.text) << c.distance;
    // 30 / 200 is not exactly 0.15 in binary: either neighbour will do.
    const std::string fifteen = TickLabel(30, 200);
    EXPECT_TRUE(fifteen == "0.1" || fifteen == "0.2") << fifteen;
}

// The tenths from the whole decimal expansion of the quotient, which every double has and which
// 80 digits hold for these quotients: a slow reference that shares nothing with TickLabel.
std::string ExactTenths(int distance, int zoom) {
    char digits[128];
    std::snprintf(digits, sizeof digits, "%.80f", static_cast<double>(distance) / zoom);
    std::string text(digits);
    const size_t point = text.find('.');
    long long tenths = std::stoll(text.substr(0, point)) * 10 + (text[point + 1] - '0');
    if (text[point + 2] >= '5') ++tenths;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

TEST(TickLabel, AgreesWithTheExactDecimalExpansion) {
    for (int zoom = 1; zoom <= 200; ++zoom) {
        for (int distance = 1; distance <= 1000; ++distance) {
            ASSERT_EQ(TickLabel(distance, zoom), ExactTenths(distance, zoom))
                << distance << " / " << zoom;
        }
    }
}

TEST(CenteredText, PlacesByDirection) {
    MemoryScreen screen(640, 480);
    struct Case {
        int dirX, dirY;
        int left, top;
    };
    // "abcd" is 32 by 8 pixels; anchor 100, 100; gap 6.
    const Case cases[] = {{0, 0, 84, 96},  {1, 0, 106, 96}, {-1, 0, 62, 96},
                          {0, 1, 84, 106}, {0, -1, 84, 86}, {1, 1, 106, 106}};
    for (const Case& c : cases) {
        CenteredText(100, 100, "abcd", c.dirX, c.dirY, 6);
        const ScreenText& text = ScreenTexts().back();
        EXPECT_EQ(text.x, c.left) << c.dirX << "," << c.dirY;
        EXPECT_EQ(text.y, c.top) << c.dirX << "," << c.dirY;
    }
}

}  // namespace
