// Quick tests that the main parts work at all.
#include <gtest/gtest.h>

#include "platform/pictures/framebuffer.h"

TEST(Framebuffer, ReducingKeepsThinLines) {
    Framebuffer picture = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) picture.Set(x, 241, 7);
    Framebuffer small = ResampleKeepingLines(picture, 160, 120);
    int lit = 0;
    for (int x = 0; x < 160; ++x) lit += small.At(x, 60) == 7;
    EXPECT_EQ(lit, 160);
}
