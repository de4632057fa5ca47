// Tests of the input decoder.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input_decoder.h"

namespace {

// A new decoder for each call, so nothing carries over from one input to the next. EndUnfinished
// is not called here: a sequence cut off at the end of bytes stays in the decoder and gives no
// key. A plain literal passed in ends at its first NUL; inputs with a NUL go through Bytes.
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

// The size is asserted, not just expected, because keys[0] is read next. One key for the whole
// input also shows that no byte of a sequence came out as a key of its own.
TEST_P(SingleKey, IsOneWholeKey) {
    std::vector<Key> keys = Decode(GetParam().bytes);
    ASSERT_EQ(keys.size(), 1u) << "for " << testing::PrintToString(std::string(GetParam().bytes));
    EXPECT_EQ(keys[0].kind, GetParam().kind);
}

// Two cases end in R and differ only in their parameters: 1;2 is a key, 26;80 a reply. The literal
// for Alt-b is split because a hex escape takes all hex digits after it, so an unsplit "\x1bb"
// would not be Escape and b. No name generator is given, so the cases are named by index, and one
// inserted in the middle renumbers those after it.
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
                    KeyCase{"\x1b[1;2R", KeyKind::OtherKey},   // Shift-F3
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
                    KeyCase{"\x1b[?2;0;480;312S", KeyKind::Reply},
                    KeyCase{"\x1b[26;80R", KeyKind::Reply}));  // the cursor's place

TEST(InputDecoder, RepliesKeepTheirText) {
    std::vector<Key> keys = Decode("\x1b[?62;4c\x1b_Gi=31;OK\x1b\\");
    ASSERT_EQ(keys.size(), 2u);
    // The stored text leaves out the leading Escape but keeps the introducer and the final byte.
    EXPECT_EQ(keys[0].sequence, "[?62;4c");
    // For a string reply the closing Escape and backslash are left out as well.
    EXPECT_EQ(keys[1].sequence, "_Gi=31;OK");
}

TEST(InputDecoder, ReplySplitByteByByteIsStillOneReply) {
    const std::string reply = "\x1b[?64;1;2;6;22c";
    InputDecoder decoder;
    std::vector<Key> keys;
    // The same decoder takes all the bytes, so its state must last from call to call; otherwise
    // the later bytes would come out as typed characters.
    for (char c : reply) DecodeBytes(decoder, std::string(1, c), keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::Reply);
}

TEST(InputDecoder, ControlLettersAreNamed) {
    std::vector<Key> keys = Decode("\x01\x05\x15\x0b\x17\x04");
    std::string letters;
    // A control byte is named by the letter 0x40 above it: 0x01 gives A, 0x15 gives U (0x55).
    for (const Key& key : keys) letters += key.control;
    EXPECT_EQ(letters, "AEUKWD");
}

TEST(InputDecoder, LoneEscapeWaitsThenResolves) {
    InputDecoder decoder;
    std::vector<Key> keys;
    DecodeBytes(decoder, "\x1b", keys);
    EXPECT_TRUE(keys.empty());
    // An Escape may be a key or the start of a sequence, so no key comes out until more bytes
    // arrive or EndUnfinished settles it.
    EXPECT_TRUE(AwaitsRest(decoder));
    Key key;
    ASSERT_TRUE(EndUnfinished(decoder, key));
    EXPECT_EQ(key.kind, KeyKind::Escape);
    // Shows that EndUnfinished also cleared the Escape: were it still pending, the x would join it
    // as an Alt key, OtherKey, as Alt-b does above.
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
    // A control byte inside a sequence is passed over, as terminals do; the sequence goes on to
    // its final byte.
    std::vector<Key> keys = Decode("\x1b[12\rx");
    // The x is the final byte of the sequence, not a typed letter, and the carriage return inside
    // gives no Enter.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::OtherKey);
    // Invalid UTF-8 and C1 controls are no characters.
    for (const char* bytes : {"\xc0\xaf", "\xc2\x9b", "\xed\xa0\x80", "\xff"}) {
        // In turn an overlong form, U+009B, a surrogate and a byte that never occurs in UTF-8. The
        // loop also passes when no key comes out; it only rules out Text.
        for (const Key& key : Decode(bytes)) EXPECT_NE(key.kind, KeyKind::Text) << bytes;
    }
}

TEST(InputDecoder, OverlongRepliesAreConsumedWhole) {
    std::string reply = "\x1b_G" + std::string(5000, 'A') + "\x1b\\";
    std::vector<Key> keys = Decode(reply + "q");
    // The q as a separate key shows that the decoder still found the terminator after 5000 bytes
    // of payload.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, KeyKind::Reply);
    EXPECT_EQ(keys[1].kind, KeyKind::Text);
}

}  // namespace

// Replies as terminals send them, and as a broken line or a careless terminal mangles them:
// every byte of them is eaten, and the key typed after them comes out as that key alone.
struct ReplyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A std::string, unlike the bytes of KeyCase, so that a case can contain a NUL.
    std::string bytes;
    int replies;  // how many whole replies are in it
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(MalformedReply, IsEatenWholeAndTheNextKeyIsAKey) {
    std::vector<Key> keys = Decode(GetParam().bytes + "q");
    int replies = 0;
    // Stops before the last key, which should be the q. Written as i + 1 < size because size() - 1
    // would wrap round on an empty list.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        EXPECT_EQ(keys[i].kind, KeyKind::Reply) << "key " << i << " of " << keys.size();
        ++replies;
    }
    EXPECT_EQ(replies, GetParam().replies);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().kind, KeyKind::Text);
    EXPECT_STREQ(keys.back().text, "q");
}

// Takes the length explicitly, since a string made from the pointer alone would end at the first
// NUL.
std::string Bytes(const char* text, size_t length) {
    return std::string(text, length);
}

// A sequence cut off by a new one gives no key. In escapes_before_a_reply the bare Escapes, the
// CSI and the SS3 vanish, and the two replies are the OSC ended by BEL and the attributes. In
// nul_inside the space after \0 keeps the 4 out of the octal escape.
INSTANTIATE_TEST_SUITE_P(
    Replies, MalformedReply,
    testing::Values(ReplyCase{"eight_bit_csi", "\x9b?62;4c", 1},
                    ReplyCase{"eight_bit_dcs_with_eight_bit_st", "\x90>|XTerm(379)\x9c", 1},
                    ReplyCase{"eight_bit_osc_ended_by_bel",
                              "\x9d"
                              "11;rgb:0000/0000/0000\x07",
                              1},
                    ReplyCase{"eight_bit_apc", "\x9fGi=31;OK\x9c", 1},
                    ReplyCase{"apc_ended_by_an_eight_bit_st", "\x1b_Gi=31;OK\x9c", 1},
                    ReplyCase{"nul_inside", Bytes("\x1b[?62;\0 4c", 10), 1},
                    ReplyCase{"line_ends_inside", "\x1b[?6\r2;4\nc", 1},
                    ReplyCase{"cancel_inside_a_string",
                              "\x1b]11;rgb:\x18"
                              "0000/0000/0000\x1b\\",
                              1},
                    ReplyCase{"escapes_before_a_reply", "\x1b\x1b\x1b[\x1bO\x1b]\x07\x1b[?;;;;;c",
                              2},
                    ReplyCase{"ss3_cut_by_escape", "\x1bO\x1b[?1;2c", 1},
                    ReplyCase{"csi_cut_by_an_eight_bit_csi", "\x1b[?6\x9b?62;4c", 1},
                    ReplyCase{"string_cut_by_escape", "\x1bP>|tm\x1b[6;20;10t", 1},
                    ReplyCase{"utf8_inside_a_string", "\x1b]l\xc5\x9c\xc5\x9b\x1b\\", 1},
                    ReplyCase{"long_attributes", "\x1b[?62;4" + std::string(600, ';') + "c", 1},
                    ReplyCase{"long_parameter", "\x1b[?" + std::string(600, '7') + ";4c", 1},
                    ReplyCase{"stray_string_terminators", "\x1b\\\x9c", 0}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(InputDecoder, OverLongParametersAreDroppedAndTheFinalByteKept) {
    // Attributes past the stored length, a padded number, a parameter nobody could mean.
    const std::string padded = "\x1b[?" + std::string(600, '0') + "62;" + std::string(40, '9') +
                               ";4" + std::string(700, ';') + "c";
    std::vector<Key> keys = Decode(padded);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::Reply);
    const std::string& sequence = keys[0].sequence;
    // The 600 zeros are dropped from 62, the 40 nines leave an empty parameter between two
    // semicolons, and 4 keeps its place as the third.
    EXPECT_EQ(sequence.rfind("[?62;;4;", 0), 0u) << sequence.substr(0, 20);
    EXPECT_EQ(sequence.back(), 'c');
    // Uncut, the text would have 708 characters: seven up to the 4, 700 semicolons and the c.
    EXPECT_LE(sequence.size(), 513u);
}

TEST(InputDecoder, Ss3TakesOnlyAFinalByte) {
    // An Escape after SS3 starts the next sequence; it is no final byte.
    std::vector<Key> keys = Decode("\x1bO\x1bOA");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::Up);
    // Five bytes: Escape, O, NUL, DEL and P.
    keys = Decode(Bytes("\x1bO\0\x7fP", 5));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::OtherKey);  // F1, the controls passed over
}

TEST(InputDecoder, AnUnfinishedSequenceEndsWhenTheInputGoesQuiet) {
    struct Unfinished {
        const char* bytes;
        bool isKey;  // Alt and the introducer: a key of its own
    };
    // The cases stop in different states: inside parameters, inside a string, on the Escape that
    // may begin a terminator, and halfway through a two-byte character.
    for (const Unfinished& c : {Unfinished{"\x1b[?62;", false}, Unfinished{"\x9b?6", false},
                                Unfinished{"\x1bP>|XTe", false}, Unfinished{"\x1b_Gi=3", false},
                                Unfinished{"\x1b]11;rgb:0\x1b", false}, Unfinished{"\xc5", false},
                                Unfinished{"\x1b[1234567890", false}, Unfinished{"\x1b[", true},
                                Unfinished{"\x1bO", true}}) {
        InputDecoder decoder;
        std::vector<Key> keys;
        DecodeBytes(decoder, c.bytes, keys);
        EXPECT_TRUE(keys.empty()) << c.bytes;
        EXPECT_TRUE(AwaitsRest(decoder)) << c.bytes;
        Key key;
        // False means that the input is dropped without a key, so key is looked at only when the
        // result is true.
        EXPECT_EQ(EndUnfinished(decoder, key), c.isKey) << c.bytes;
        if (c.isKey) {
            EXPECT_EQ(key.kind, KeyKind::OtherKey);
        }
        EXPECT_FALSE(AwaitsRest(decoder));
        // Had "\x1b[?62;" been kept, these two bytes would complete it as a reply. They must come
        // out as two typed characters.
        DecodeBytes(decoder, "4c", keys);
        ASSERT_EQ(keys.size(), 2u) << c.bytes;
        EXPECT_STREQ(keys[0].text, "4");
        EXPECT_STREQ(keys[1].text, "c");
    }
}

TEST(InputDecoder, EightBitBytesOfCharactersAreNoControls) {
    // 0x9B and 0x9C as the second bytes of "ś" and "Ŝ".
    std::vector<Key> keys = Decode("\xc5\x9b\xc5\x9cx");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_STREQ(keys[0].text, "\xc5\x9b");
    EXPECT_STREQ(keys[1].text, "\xc5\x9c");
    EXPECT_STREQ(keys[2].text, "x");
    // Alt and "ś" is one key, its 0x9B no start of a sequence.
    keys = Decode("\x1b\xc5\x9bx");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, KeyKind::OtherKey);
    EXPECT_STREQ(keys[1].text, "x");
}
