// Text from help.txt made safe for the terminal, and the rows it takes in the window.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/shown_text.h"

namespace {

// Runs tables of byte strings through ShowableText, EscapedText and TextRows, then checks
// ShowableUtf8 and the UTF-8 mode of ShowableText on single strings. ShownCase serves two tables:
// shown is the replaced text in the first and the escaped text in the second. The two meet in
// EscapedTextTest, where escaped output must also pass ShowableText unchanged. RowsCase pairs a
// text and a window width with the rows expected.
struct ShownCase {
    const char* name;
    std::string text;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShownCase. Failures then print the case name instead of raw control bytes.
void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.name;
}

class ShowableTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShowableTextTest, ShowsControlsAsQuestionMarks) {
    EXPECT_EQ(ShowableText(GetParam().text, false), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    HelpText, ShowableTextTest,
    testing::Values(ShownCase{"printable_ascii", "x^2-3*x  (sin x)~{}|", "x^2-3*x  (sin x)~{}|"},
                    ShownCase{"tab_kept", "a\tb", "a\tb"},
                    ShownCase{"utf8_kept", "\xc4\x8d\xc3\xa1rka \xe2\x88\x91 \xf0\x9f\x93\x88",
                              "\xc4\x8d\xc3\xa1rka \xe2\x88\x91 \xf0\x9f\x93\x88"},
                    ShownCase{"window_title", "\x1b]2;owned\x07", "?]2;owned?"},
                    ShownCase{"hidden_cursor", "\x1b[?25l", "?[?25l"},
                    ShownCase{"clipboard", "\x1b]52;c;aGk=\x1b\\", "?]52;c;aGk=?\\"},
                    ShownCase{"dcs", "\x1bP1$r\x1b\\", "?P1$r?\\"},
                    ShownCase{"every_c0_and_del", std::string("\x00\x01\x08\x0a\x0d\x1f\x7f", 7),
                              "???????"},
                    ShownCase{"eight_bit_csi_and_st", "\x9b?25l\x9c", "??25l?"},
                    ShownCase{"c1_written_in_utf8", "\xc2\x9b?25l\xc2\x80", "??25l?"},
                    ShownCase{"c1_byte_after_a_broken_sequence",
                              "\xe2\x9b"
                              "a",
                              "\xe2?a"},
                    ShownCase{"latin1_bytes_kept", "caf\xe9 \xa0\xff", "caf\xe9 \xa0\xff"},
                    ShownCase{"lone_lead_at_the_end_kept", "ab\xc4", "ab\xc4"},
                    ShownCase{"overlong_slash_is_two_bytes", "\xc0\xaf", "\xc0\xaf"},
                    ShownCase{"overlong_escape_is_not_utf8", "\xc0\x9b", "\xc0?"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

class EscapedTextTest : public testing::TestWithParam<ShownCase> {};

// A terminal's answer in a report: nothing in it can act on the terminal it is shown in, and
// every byte can be read back.
TEST_P(EscapedTextTest, WritesControlsOut) {
    const std::string shown = EscapedText(GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
    // Escaped text is a fixed point of the UTF-8 mode: a control or stray byte left in it would
    // turn into '?' and differ here.
    EXPECT_EQ(ShowableText(shown, true), shown);
}

// A backslash in the input is doubled so that it can't be mistaken for the start of an escape. ESC
// becomes \e, and other controls become \x with two digits. A C1 control in UTF-8 is written out
// as both of its bytes, unlike the single '?' of ShowableText.
INSTANTIATE_TEST_SUITE_P(
    ProbeReport, EscapedTextTest,
    testing::Values(ShownCase{"printable_ascii", "x^2-3*x  (sin x)~{}|", "x^2-3*x  (sin x)~{}|"},
                    ShownCase{"tab_kept", "a\tb", "a\tb"},
                    ShownCase{"utf8_kept", "\xc4\x8d\xe2\x88\x91", "\xc4\x8d\xe2\x88\x91"},
                    ShownCase{"device_attributes", "\x1b[?63;1;2;4c", "\\e[?63;1;2;4c"},
                    ShownCase{"kitty_answer", "\x1b_Gi=31;OK\x1b\\", "\\e_Gi=31;OK\\e\\\\"},
                    ShownCase{"backslash_doubled", "a\\b", "a\\\\b"},
                    ShownCase{"c0_and_del", std::string("\x00\x07\x0a\x7f", 4),
                              "\\x00\\x07\\x0a\\x7f"},
                    ShownCase{"eight_bit_csi", "\x9b?25l", "\\x9b?25l"},
                    ShownCase{"c1_written_in_utf8", "\xc2\x9b", "\\xc2\\x9b"},
                    ShownCase{"latin1_bytes_written_out", "caf\xe9", "caf\\xe9"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

struct RowsCase {
    const char* name;
    std::string text;
    int columns;
    int rows;
};

void PrintTo(const RowsCase& c, std::ostream* out) {
    *out << c.name;
}

class TextRowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(TextRowsTest, CountsTheWrappedRows) {
    EXPECT_EQ(TextRows(GetParam().text, GetParam().columns), GetParam().rows);
}

// Rows round up: 255 characters in 80 columns need 4. Nine tabs reach column 72, the tenth is held
// at column 79 and the eleventh stays there, so the x still fits. After "abc" a tab moves to
// column 8, and 73 more characters make 81 columns, hence 2 rows.
INSTANTIATE_TEST_SUITE_P(
    HelpText, TextRowsTest,
    testing::Values(RowsCase{"empty_line_takes_a_row", "", 80, 1},
                    RowsCase{"a_full_row_does_not_wrap", std::string(80, 'a'), 80, 1},
                    RowsCase{"one_more_wraps", std::string(81, 'a'), 80, 2},
                    RowsCase{"the_longest_line", std::string(255, 'a'), 80, 4},
                    RowsCase{"two_byte_characters",
                             [] {
                                 std::string s;
                                 // Eighty characters in 160 bytes: counting bytes instead of
                                 // characters would give 2 rows.
                                 for (int i = 0; i < 80; ++i) s += "\xc4\x8d";
                                 return s;
                             }(),
                             80, 1},
                    RowsCase{"tabs_stop_at_the_last_column", "\t\t\t\t\t\t\t\t\t\t\tx", 80, 1},
                    RowsCase{"tab_moves_to_the_next_stop", "abc\t" + std::string(73, 'a'), 80, 2},
                    RowsCase{"narrow_window", std::string(25, 'a'), 10, 3}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

// A title takes UTF-8 alone: what ShowableText lets through of other encodings, and tabs, are
// shown as '?' there, while well-formed characters pass.
TEST(ShowableUtf8, LeavesOnlyWellFormedPrintableUtf8) {
    EXPECT_EQ(ShowableUtf8("sin(x) \xc4\x8d \xe2\x88\x9a"), "sin(x) \xc4\x8d \xe2\x88\x9a");
    // The literal is split because a hex escape takes every hex digit after it, so "\xffb" would
    // be read as one escape.
    EXPECT_EQ(ShowableUtf8("a\xff"
                           "b\xc4"),
              "a?b?");
    EXPECT_EQ(ShowableText("a\xff"
                           "b",
                           false),
              "a\xff"
              "b");
    // Tab, ESC and DEL give one '?' each, and the two-byte C1 control gives one more, not two.
    EXPECT_EQ(ShowableUtf8("a\tb\x1b[2Jc\x7f\xc2\x9b"), "a?b?[2Jc??");
    // Neither sequence is well formed, so each of the six bytes is replaced on its own.
    EXPECT_EQ(ShowableUtf8("\xe0\x80\x80\xed\xa0\x80"), "??????");  // overlong, surrogate
}

// A terminal that shows UTF-8 gets no byte that begins no well-formed character: a pipe's
// Latin-1 or a broken sequence is shown as '?' there, a tab and UTF-8 pass as in any terminal.
TEST(ShowableText, OnAUtf8TerminalLeavesNoByteOutsideUtf8) {
    EXPECT_EQ(ShowableText("sin(x)\xff\xfe", true), "sin(x)??");
    EXPECT_EQ(ShowableText("a\tb \xc4\x8d\xe2\x88\x9a", true), "a\tb \xc4\x8d\xe2\x88\x9a");
    // The cut-off sequence loses both its bytes, but the 'a' after it survives.
    EXPECT_EQ(ShowableText("caf\xe9 \xc0\xaf \xe2\x9b"
                           "a",
                           true),
              "caf? ?? ??a");
    EXPECT_EQ(ShowableText("bogus\x1b]0;PWNED\x07\xc2\x9b", true), "bogus?]0;PWNED??");
}

}  // namespace
