// Where the pictures place labels, and the rule that leaves out a label crowding one kept before
// it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pictures/label_choice.h"

namespace {

TEST(LabelChoice, KeepsAGapAcrossAndMayTouchAboveAndBelow) {
    const std::vector<LabelBox> kept{{10, 10, 20, 8}};
    struct Case {
        const char* name;
        LabelBox box;
        int gap;
        bool clear;
    };
    const Case cases[] = {
        {"on top of it", {15, 12, 8, 8}, 0, false},
        {"touching on the right without a gap", {30, 10, 8, 8}, 0, true},
        {"touching on the right, gap 4", {30, 10, 8, 8}, 4, false},
        {"exactly the gap to the right", {34, 10, 8, 8}, 4, true},
        {"exactly the gap to the left", {-2, 10, 8, 8}, 4, true},
        {"a pixel short of the gap to the left", {-1, 10, 8, 8}, 4, false},
        {"the row above, touching", {10, 2, 20, 8}, 4, true},
        {"the row below, touching", {10, 18, 20, 8}, 4, true},
        {"a row down by one pixel", {10, 17, 20, 8}, 4, false},
        {"far away", {200, 200, 8, 8}, 8, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClearOfLabels(kept, c.box, c.gap), c.clear) << c.name;
    }
    EXPECT_TRUE(ClearOfLabels({}, {0, 0, 1, 1}, 1)) << "nothing kept yet";
    const std::vector<LabelBox> two{{0, 0, 3, 1}, {10, 0, 3, 1}};
    EXPECT_FALSE(ClearOfLabels(two, {12, 0, 3, 1}, 1)) << "any kept label counts";
}

// Rounded down, so that a label beginning before the edge stays before it when scaled.
TEST(LabelChoice, ScaledPlacesRoundDown) {
    const int cases[][4] = {
        // at, picture side, screen side, place
        {0, 399, 640, 0},   {348, 399, 640, 216}, {639, 399, 640, 398},  {-20, 399, 640, -13},
        {-4, 299, 480, -3}, {-1, 80, 640, -1},    {320, 1280, 640, 640},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaledLabelPlace(c[0], c[1], c[2]), c[3]) << c[0] << " of " << c[2];
    }
}

// Reduced from 640x480 to 294x220 (kitty's 40x12 window), with the frame's texts 8 pixels a
// character. A tick label keeps its centre pixel on its tick's scaled place, where keeping its
// start would move it right of the tick by what its length shrank; a text beside the middle
// (the axes) or an edge stays on its side of it.
TEST(LabelChoice, ReducedLabelsStayCentredOnTheirTicksOrBesideTheirLines) {
    struct Case {
        const char* name;
        int start, length, pictureSide, screenSide, placed;
    };
    const Case cases[] = {
        {"7.5 under the tick at 440", 428, 24, 294, 640, 190},
        {"-12.5 under the tick at 220", 200, 40, 294, 640, 81},
        {"a y label 6 right of the axis at 320", 326, 32, 294, 640, 149},
        {"y, ending 6 left of the axis", 306, 8, 294, 640, 136},
        {"x, ending 6 before the right edge", 626, 8, 294, 640, 283},
        {"y, 6 below the top edge", 6, 8, 220, 480, 2},
        {"an x label, 6 below the axis at 240", 246, 8, 220, 480, 112},
        {"-1.9 beside the tick at 270", 266, 8, 220, 480, 119},
        {"-20.0 centred on the left edge", -20, 40, 294, 640, -20},
        {"20.0 centred one pixel beyond the right edge", 624, 32, 294, 640, 278},
        {"15.0 centred on the top edge", -4, 8, 220, 480, -4},
        {"8 pixels right of the middle, no longer beside it", 328, 24, 294, 640, 144},
        {"7 pixels right of the middle", 327, 24, 294, 640, 150},
        {"across the middle", 310, 24, 294, 640, 135},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReducedLabelStart(c.start, c.length, c.pictureSide, c.screenSide, 8), c.placed)
            << c.name;
    }
}

}  // namespace
