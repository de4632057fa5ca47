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

}  // namespace
