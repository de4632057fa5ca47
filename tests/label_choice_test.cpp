// The rule that leaves out a label crowding one kept before it.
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

}  // namespace
