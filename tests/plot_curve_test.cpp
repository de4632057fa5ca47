// Tests of the curve drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/screen/graphics.h"
#include "plot/plot.h"
#include "tests/support/memory_screen.h"

namespace {

// A blank 640x480 screen at zoom 16, white in force, and the sizes the frame would record.
class CurveTest : public testing::Test {
  protected:
    CurveTest() : screen(640, 480) {
        screenWidth = 640;
        screenHeight = 480;
        SetColor(15);
    }

    static int LitPixels() {
        int lit = 0;
        for (uint8_t pixel : ScreenPixels().pixels) lit += pixel != 0;
        return lit;
    }

    MemoryScreen screen;
};

struct SegmentCase {
    const char* name;
    Real x1, y1, x2, y2;
    std::vector<std::pair<int, int>> lit;  // pixels the segment must set; none: nothing drawn
};

class Segments : public CurveTest, public testing::WithParamInterface<SegmentCase> {};

TEST_P(Segments, MapToPixelsOrAreLeftOutWhole) {
    const SegmentCase& c = GetParam();
    DrawSegment(c.x1, c.y1, c.x2, c.y2);
    if (c.lit.empty()) {
        EXPECT_EQ(LitPixels(), 0);
        return;
    }
    for (auto [x, y] : c.lit) EXPECT_EQ(GetPixel(x, y), 15) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    AtZoom16, Segments,
    testing::Values(
        SegmentCase{"origin", 0, 0, 0, 0, {{320, 240}}},
        // x = 20 maps to column 640, one past the screen: it passes and the line is cut at 639.
        SegmentCase{"right_edge", 19.5, 0, 20, 0, {{632, 240}, {639, 240}}},
        SegmentCase{"top_row", 0, 15, 0, 15, {{320, 0}}},
        SegmentCase{"above_the_top", 0, 0, 0, 15.1, {}},
        // y = -25 maps to row 640, below the screen but within the test; the line is cut.
        SegmentCase{"below_the_bottom", 0, 0, 0, -25, {{320, 241}, {320, 479}}},
        SegmentCase{"too_far_below", 0, 0, 0, -25.1, {}},
        SegmentCase{"halves_round_away_from_zero",
                    1.0 / 32,
                    1.0 / 32,
                    -1.0 / 32,
                    -1.0 / 32,
                    {{321, 239}, {319, 241}}},
        SegmentCase{"fifty_is_outside", 0, 0, 0.1, 50, {}},
        SegmentCase{"minus_fifty_is_outside", 0, -50, 0.1, 0, {}},
        SegmentCase{"both_ends_in_range_one_off_screen", 0, 40, 0.1, -40, {}},
        SegmentCase{"not_a_number", 0, NAN, 1, 0, {}},
        SegmentCase{"infinite", 0, 0, 1, INFINITY, {}},
        SegmentCase{"x_far_beyond", 1e300, 0, 0, 0, {}}),
    [](const testing::TestParamInfo<SegmentCase>& info) { return info.param.name; });

TEST(InPlotRange, ExcludesBothBounds) {
    EXPECT_FALSE(InPlotRange(-50));
    EXPECT_TRUE(InPlotRange(-49.999));
    EXPECT_TRUE(InPlotRange(49.999));
    EXPECT_FALSE(InPlotRange(50));
    EXPECT_FALSE(InPlotRange(NAN));
    EXPECT_FALSE(InPlotRange(-INFINITY));
}

TEST(OnScreen, HoldsColumnsAndRowsToTheLargerSide) {
    screenWidth = 640;
    screenHeight = 480;
    EXPECT_FALSE(OnScreen(-1));
    EXPECT_TRUE(OnScreen(0));
    EXPECT_TRUE(OnScreen(640));
    EXPECT_FALSE(OnScreen(641));
    screenWidth = 200;
    screenHeight = 300;
    EXPECT_TRUE(OnScreen(300));
    EXPECT_FALSE(OnScreen(301));
}

TEST_F(CurveTest, ReciprocalJoinsTheSamplesAroundThePole) {
    std::strcpy(formula.text, "1/x");
    PlotFormula();
    DrawCurve(formula);
    // The middle sample has no value; its neighbours at -2/15 and 2/15 are joined through the
    // centre, from column 318, row 360 to column 322, row 120.
    EXPECT_EQ(GetPixel(318, 360), 15);
    EXPECT_EQ(GetPixel(320, 240), 15);
    EXPECT_EQ(GetPixel(322, 120), 15);
    // Further out the curve leaves the range and has gaps: x = 0.25 is y = 4, row 176.
    EXPECT_EQ(GetPixel(324, 176), 15);
}

TEST_F(CurveTest, EmptyListDrawsNothingAndOneSampleOnePixel) {
    std::strcpy(formula.text, "log(0*x)");
    PlotFormula();
    ASSERT_EQ(formula.samples, nullptr);
    DrawCurve(formula);
    EXPECT_EQ(LitPixels(), 0);

    Sample only{0.5, 1, nullptr};
    Formula single{};
    single.samples = &only;
    DrawCurve(single);
    EXPECT_EQ(LitPixels(), 1);
    EXPECT_EQ(GetPixel(328, 224), 15);
}

}  // namespace
