// Tests of the reading of one reply to the display probe, as the key reader hands it on.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/probe_reply.h"

namespace {

// One reply and the full result expected from it; fields that the reply's kind does not carry are
// expected to stay false or 0, so a value put in the wrong field fails too.
struct ReplyCase {
    const char* sequence;  // after its ESC
    ProbeReplyKind kind;
    // A refusal such as ENOTSUPPORTED still counts as a KittyGraphics reply, but leaves this
    // false.
    bool kittyOk;
    bool sixel;
    // The smaller of the reply's width and height: 2000;1500 gives 1500, 800;1200 gives 800, and a
    // zero side gives 0.
    int sixelLimit;
    // The reply names the height first, so 6;20;9 is 9 wide and 20 high; if the height is 0 or a
    // number is missing, both stay 0.
    int cellWidth;
    int cellHeight;
};

TEST(ProbeReply, IsReadByItsKind) {
    const ReplyCase cases[] = {
        {"_Gi=31;OK\x1b\\", ProbeReplyKind::KittyGraphics, true, false, 0, 0, 0},
        {"_Gi=31;ENOTSUPPORTED\x1b\\", ProbeReplyKind::KittyGraphics, false, false, 0, 0, 0},
        {"[?63;1;2;4;6;9;15;16;22;28c", ProbeReplyKind::DeviceAttributes, false, true, 0, 0, 0},
        {"[?64;1;2;6;9;15;16;17;18;21;22;28c", ProbeReplyKind::DeviceAttributes, false, false, 0, 0,
         0},
        // 4 as the terminal's class is no Sixel, nor 42 (Latin-2) among its attributes.
        {"[?4;1c", ProbeReplyKind::DeviceAttributes, false, false, 0, 0, 0},
        {"[?62;42c", ProbeReplyKind::DeviceAttributes, false, false, 0, 0, 0},
        {"[?62;c", ProbeReplyKind::DeviceAttributes, false, false, 0, 0, 0},
        {"[0n", ProbeReplyKind::StatusOk, false, false, 0, 0, 0},
        {"[?2;0;2000;1500S", ProbeReplyKind::SixelGeometry, false, false, 1500, 0, 0},
        {"[?2;0;800;1200S", ProbeReplyKind::SixelGeometry, false, false, 800, 0, 0},
        {"[?2;0;0;1200S", ProbeReplyKind::SixelGeometry, false, false, 0, 0, 0},
        {"[?2;3;0S", ProbeReplyKind::Other, false, false, 0, 0, 0},  // a failed geometry probe
        {"[6;20;9t", ProbeReplyKind::CellSize, false, false, 0, 9, 20},
        {"[6;0;9t", ProbeReplyKind::CellSize, false, false, 0, 0, 0},
        {"[6;20t", ProbeReplyKind::CellSize, false, false, 0, 0, 0},
        {"[I", ProbeReplyKind::Other, false, false, 0, 0, 0},
        {"[3n", ProbeReplyKind::Other, false, false, 0, 0, 0},
        {"", ProbeReplyKind::Other, false, false, 0, 0, 0},
    };
    for (const ReplyCase& c : cases) {
        // The cases share one test, so the trace tells which sequence a failure belongs to; EXPECT
        // lets the remaining fields and cases still be checked.
        SCOPED_TRACE(std::string("ESC ") + c.sequence);
        const ProbeReply reply = ParseProbeReply(c.sequence);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.kittyOk, c.kittyOk);
        EXPECT_EQ(reply.sixel, c.sixel);
        EXPECT_EQ(reply.sixelLimit, c.sixelLimit);
        EXPECT_EQ(reply.cellWidth, c.cellWidth);
        EXPECT_EQ(reply.cellHeight, c.cellHeight);
    }
}

}  // namespace
