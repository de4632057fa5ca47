// Tests of the input decoder.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_decoder.h"

namespace {

std::vector<Key> Decode(const std::string& bytes) {
    InputDecoder decoder;
    std::vector<Key> keys;
    DecodeBytes(decoder, bytes, keys);
    return keys;
}

struct KeyCase {
    const char* bytes;
    KeyKind kind;
};

class SingleKey : public testing::TestWithParam<KeyCase> {};

TEST_P(SingleKey, IsOneWholeKey) {
    std::vector<Key> keys = Decode(GetParam().bytes);
    ASSERT_EQ(keys.size(), 1u) << "for " << testing::PrintToString(std::string(GetParam().bytes));
    EXPECT_EQ(keys[0].kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SingleKey,
    testing::Values(KeyCase{"a", KeyKind::Text}, KeyCase{"\r", KeyKind::Enter},
                    KeyCase{"\n", KeyKind::Enter}, KeyCase{"\x7f", KeyKind::Backspace},
                    KeyCase{"\x08", KeyKind::Backspace}, KeyCase{"\x1b[A", KeyKind::Up},
                    KeyCase{"\x1b[B", KeyKind::Down}, KeyCase{"\x1b[C", KeyKind::Right},
                    KeyCase{"\x1b[D", KeyKind::Left}, KeyCase{"\x1bOH", KeyKind::Home},
                    KeyCase{"\x1b[F", KeyKind::End}, KeyCase{"\x1b[1~", KeyKind::Home},
                    KeyCase{"\x1b[4~", KeyKind::End}, KeyCase{"\x1b[3~", KeyKind::Delete},
                    KeyCase{"\x1b[1;5C", KeyKind::Right},      // Ctrl-Right moves like Right
                    KeyCase{"\x1b[15;2~", KeyKind::OtherKey},  // Shift-F5
                    KeyCase{"\x1bOP", KeyKind::OtherKey},      // F1
                    KeyCase{"\x1b"
                            "b",
                            KeyKind::OtherKey},  // Alt-b
                    KeyCase{"\x01", KeyKind::Control}, KeyCase{"\xc5\xa1", KeyKind::Text},
                    KeyCase{"\xe2\x82\xac", KeyKind::Text},
                    // Replies of the terminal: device attributes, cell size, kitty, version.
                    KeyCase{"\x1b[?63;1;2;4;6;9;15;16;22;28c", KeyKind::Reply},
                    KeyCase{"\x1b[6;20;10t", KeyKind::Reply},
                    KeyCase{"\x1b_Gi=31;OK\x1b\\", KeyKind::Reply},
                    KeyCase{"\x1bP>|XTerm(379)\x1b\\", KeyKind::Reply},
                    KeyCase{"\x1b]11;rgb:0000/0000/0000\x07", KeyKind::Reply},
                    KeyCase{"\x1b[?2;0;480;312S", KeyKind::Reply}));

TEST(InputDecoder, RepliesKeepTheirText) {
    std::vector<Key> keys = Decode("\x1b[?62;4c\x1b_Gi=31;OK\x1b\\");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].sequence, "[?62;4c");
    EXPECT_EQ(keys[1].sequence, "_Gi=31;OK");
}

TEST(InputDecoder, ReplySplitByteByByteIsStillOneReply) {
    const std::string reply = "\x1b[?64;1;2;6;22c";
    InputDecoder decoder;
    std::vector<Key> keys;
    for (char c : reply) DecodeBytes(decoder, std::string(1, c), keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::Reply);
}

TEST(InputDecoder, ControlLettersAreNamed) {
    std::vector<Key> keys = Decode("\x01\x05\x15\x0b\x17\x04");
    std::string letters;
    for (const Key& key : keys) letters += key.control;
    EXPECT_EQ(letters, "AEUKWD");
}

TEST(InputDecoder, LoneEscapeWaitsThenResolves) {
    InputDecoder decoder;
    std::vector<Key> keys;
    DecodeBytes(decoder, "\x1b", keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(AwaitsEscapeFollowUp(decoder));
    Key key;
    ASSERT_TRUE(ResolveLoneEscape(decoder, key));
    EXPECT_EQ(key.kind, KeyKind::Escape);
    DecodeBytes(decoder, "x", keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::Text);
}

TEST(InputDecoder, EscapeBeforeAControlKeyKeepsBoth) {
    std::vector<Key> keys = Decode("\x1b\r");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, KeyKind::Escape);
    EXPECT_EQ(keys[1].kind, KeyKind::Enter);
}

TEST(InputDecoder, BrokenInputNeverLeaksSequenceBytesAsText) {
    // A sequence cut by a control byte is dropped; the control byte still counts.
    std::vector<Key> keys = Decode("\x1b[12\rx");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, KeyKind::Enter);
    EXPECT_EQ(keys[1].kind, KeyKind::Text);
    // Invalid UTF-8 and C1 controls are no characters.
    for (const char* bytes : {"\xc0\xaf", "\xc2\x9b", "\xed\xa0\x80", "\xff"}) {
        for (const Key& key : Decode(bytes)) EXPECT_NE(key.kind, KeyKind::Text) << bytes;
    }
}

TEST(InputDecoder, OverlongRepliesAreConsumedWhole) {
    std::string reply = "\x1b_G" + std::string(5000, 'A') + "\x1b\\";
    std::vector<Key> keys = Decode(reply + "q");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, KeyKind::Reply);
    EXPECT_EQ(keys[1].kind, KeyKind::Text);
}

}  // namespace
