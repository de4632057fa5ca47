// Tests of the line editor and its redraws.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input_decoder.h"
#include "platform/input/line_editor.h"
#include "tests/support/vt_screen.h"

namespace {

// Types the bytes into an editor, as the console would after decoding them.
EditOutcome Type(LineEditor& editor, const std::string& bytes) {
    // The decoder is new in each call, so an escape sequence has to be whole within one call. The
    // editor carries its state on from call to call.
    InputDecoder decoder;
    std::vector<Key> keys;
    DecodeBytes(decoder, bytes, keys);
    EditOutcome outcome = EditOutcome::Editing;
    for (const Key& key : keys) {
        outcome = ApplyEditKey(editor, key);
        // Keys after the one that ends the editing are not applied.
        if (outcome != EditOutcome::Editing) break;
    }
    return outcome;
}

// A hex escape in these strings swallows every hex digit behind it, so a letter from a to f cannot
// directly follow one.
struct EditCase {
    const char* typed;
    const char* text;
};

class Editing : public testing::TestWithParam<EditCase> {};

TEST_P(Editing, GivesTheLine) {
    LineEditor editor;
    StartEditing(editor, nullptr, 80);
    EXPECT_EQ(Type(editor, GetParam().typed), EditOutcome::Accepted);
    EXPECT_EQ(editor.text, GetParam().text);
}

// Every case has to end in a key that accepts the line. In the UTF-8 case two Lefts reach the
// start, Backspace finds nothing to remove there, and Delete takes both bytes of the character,
// leaving "x". The ignored sequences must vanish whole, with no bracket or digit left in the text.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    testing::Values(EditCase{"sin(x)\r", "sin(x)"}, EditCase{"sinx\x7f\x7f(x)\r", "si(x)"},
                    EditCase{"x+1\x1b[D\x1b[D\x7f\r", "+1"},              // Left, Backspace
                    EditCase{"abc\x1b[H\x1b[3~\r", "bc"},                 // Home, Delete
                    EditCase{"abc\x01X\x05Y\r", "XabcY"},                 // Ctrl-A, Ctrl-E
                    EditCase{"abc def\x1b[D\x1b[D\x15\r", "ef"},          // Ctrl-U
                    EditCase{"abc def\x1b[D\x1b[D\x0b\r", "abc d"},       // Ctrl-K
                    EditCase{"sin x  cos\x17\r", "sin x  "},              // Ctrl-W
                    EditCase{"x\x1b[15~\x1b[?62;4c\x1bOP+1\r", "x+1"},    // ignored keys
                    EditCase{"\xc5\xa1x\x1b[D\x1b[D\x7f\x1b[3~\r", "x"},  // one UTF-8 char
                    EditCase{"\x04", ""}));                               // Ctrl-D on empty

TEST(LineEditor, RefusesWhatDoesNotFitWithTheBell) {
    LineEditor editor;
    StartEditing(editor, nullptr, 80);
    // The limit of 80 counts bytes. After 79 a character of two bytes is refused whole, not cut in
    // half, while "y" still fits as the 80th and "z" is refused.
    Type(editor, std::string(79, 'x'));
    Type(editor, "\xc5\xa1");  // two bytes where one is left
    EXPECT_TRUE(editor.refused);
    EXPECT_EQ(editor.text.size(), 79u);
    Type(editor, "yz");
    EXPECT_EQ(editor.text, std::string(79, 'x') + "y");
    EXPECT_TRUE(editor.refused);
}

TEST(LineEditor, UpAndDownWalkTheHistoryAndKeepTheDraft) {
    std::vector<std::string> history{"sin(x)", "x^2"};
    LineEditor editor;
    StartEditing(editor, &history, 80);
    Type(editor, "co");
    Type(editor, "\x1b[A");
    EXPECT_EQ(editor.text, "x^2");
    // The first Up here reaches the oldest line and the second stays on it, so two Downs are
    // enough to pass "x^2" and return to the draft.
    Type(editor, "\x1b[A\x1b[A");
    EXPECT_EQ(editor.text, "sin(x)");
    Type(editor, "\x1b[B\x1b[B");
    EXPECT_EQ(editor.text, "co");
    StartEditing(editor, nullptr, 80);
    Type(editor, "\x1b[A");
    EXPECT_EQ(editor.text, "");
}

TEST(LineEditor, RedrawShowsTheLineAndCursorOnScreen) {
    VtScreen screen(20, 5);
    screen.Feed("f(x):=");
    LineEditor editor;
    StartEditing(editor, nullptr, 80);
    LineView view;
    // The start column counts from 0, after the six characters of the prompt, while the screen's
    // rows and columns count from 1.
    view.startColumn = 6;
    view.width = 20;
    // Long enough to wrap twice, then shortened again: no remains of the longer text.
    for (const char* bytes : {"abcdefghijklmnopqrstuvwxyz0123", "\x1b[D\x1b[D"}) {
        InputDecoder decoder;
        std::vector<Key> keys;
        DecodeBytes(decoder, bytes, keys);
        for (const Key& key : keys) {
            ApplyEditKey(editor, key);
            screen.Feed(RedrawLine(editor, view));
        }
    }
    // The first row has room for 14 characters after the prompt and the other 16 go to the second.
    // Two Lefts put the cursor on the 15th of those.
    EXPECT_EQ(screen.Row(1), "f(x):=abcdefghijklmn");
    EXPECT_EQ(screen.Row(2), "opqrstuvwxyz0123");
    EXPECT_EQ(screen.CursorColumn(), 15);
    EXPECT_EQ(screen.CursorRow(), 2);
    for (int i = 0; i < 20; ++i) {
        ApplyEditKey(editor, Key{KeyKind::Backspace, {}, 0, {}});
        screen.Feed(RedrawLine(editor, view));
    }
    // Of the 28 characters before the cursor 20 are removed, which leaves "abcdefgh" and the "23"
    // behind the cursor. The cursor's column is 6 + 8 + 1 = 15.
    EXPECT_EQ(screen.Row(1), "f(x):=abcdefgh23");
    EXPECT_EQ(screen.Row(2), "");
    EXPECT_EQ(screen.CursorColumn(), 15);
    EXPECT_EQ(screen.CursorRow(), 1);
}

// Prompt and text fill the 10 columns exactly. A terminal keeps its cursor on the last column
// until another character comes, and erasing from there would take the "d", so the cursor has to
// be on the next row already.
TEST(LineEditor, LineEndingAtTheMarginKeepsItsLastCharacter) {
    VtScreen screen(10, 4);
    screen.Feed("f(x):=");
    LineEditor editor;
    StartEditing(editor, nullptr, 80);
    LineView view;
    view.startColumn = 6;
    view.width = 10;
    for (char c : std::string("abcd")) {
        Key key{KeyKind::Text, {}, 0, {}};
        key.text[0] = c;
        ApplyEditKey(editor, key);
        screen.Feed(RedrawLine(editor, view));
    }
    EXPECT_EQ(screen.Row(1), "f(x):=abcd");
    EXPECT_EQ(screen.CursorRow(), 2);
    EXPECT_EQ(screen.CursorColumn(), 1);
}

// Keys on a terminal without escapes: each key's bytes, the line shown after all of them and the
// cursor's column.
struct EchoCase {
    const char* name;
    std::vector<std::string> keys;
    // Left empty, the bytes are not compared and only the row and the cursor count.
    std::vector<std::string> bytes;  // written for each key
    const char* row;
    int cursorColumn;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the struct's
// raw bytes.
void PrintTo(const EchoCase& c, std::ostream* out) {
    *out << c.name;
}

class PlainEcho : public testing::TestWithParam<EchoCase> {};

TEST_P(PlainEcho, ShowsTheLineWithoutEscapes) {
    std::vector<std::string> history{"cos(x)"};
    LineEditor editor;
    StartEditing(editor, &history, 80);
    PlainView view;
    VtScreen screen(80, 3);
    screen.Feed("f(x):=");
    std::vector<std::string> written;
    for (const std::string& bytes : GetParam().keys) {
        Type(editor, bytes);
        // The echo comes once for each entry of keys, so an entry of several characters is written
        // in one go.
        written.push_back(EchoLine(editor, view));
        EXPECT_EQ(written.back().find('\x1b'), std::string::npos);
        screen.Feed(written.back());
    }
    if (!GetParam().bytes.empty()) {
        EXPECT_EQ(written, GetParam().bytes);
    }
    EXPECT_EQ(screen.Row(1), GetParam().row);
    EXPECT_EQ(screen.CursorColumn(), GetParam().cursorColumn);
    screen.Feed(EchoToLineEnd(view));
    EXPECT_EQ(screen.Row(1), GetParam().row);
    // Column 7 is the first after the prompt. The count is of characters, so a letter of two bytes
    // moves the cursor by one column.
    EXPECT_EQ(screen.CursorColumn(), 7 + CharacterCount(editor.text, editor.text.size()));
}

// In left_and_insert the "i" is written together with the "n" it pushes right, and "\b" steps back
// over the "n", to column 9. In ctrl_w the two blanks stay in the text but do not show in the row,
// so only column 14 tells of them. The names become part of the tests' names, so they must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlainEcho,
    testing::Values(
        EchoCase{"typing", {"s", "i", "n"}, {"s", "i", "n"}, "f(x):=sin", 10},
        EchoCase{
            "backspace", {"s", "i", "\x7f", "\x7f"}, {"s", "i", "\b \b", "\b \b"}, "f(x):=", 7},
        EchoCase{"left_and_insert", {"sn", "\x1b[D", "i"}, {"sn", "\b", "in\b"}, "f(x):=sin", 9},
        EchoCase{"backspace_inside", {"sixn", "\x1b[D", "\x7f"}, {}, "f(x):=sin", 9},
        EchoCase{"home_and_ctrl_k", {"sin(x)", "\x01", "\x0b"}, {}, "f(x):=", 7},
        EchoCase{"ctrl_w", {"sin x  cos", "\x17"}, {}, "f(x):=sin x", 14},
        EchoCase{"history", {"sin(x)+1", "\x1b[A"}, {}, "f(x):=cos(x)", 13},
        EchoCase{"two_byte_character", {"x\xc5\xa1", "\x1b[D", "\x7f"}, {}, "f(x):=\xc5\xa1", 7}),
    [](const testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

}  // namespace
