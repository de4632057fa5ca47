// The Windows console's key events become the bytes a POSIX terminal sends, so the input decoder
// reads the same keys on both systems.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input_decoder.h"
#include "platform/terminal/console_keys_windows.h"

namespace {

// Checks the translation of console key events into terminal bytes without a console: KeyEvent
// builds the records by hand, BytesOf feeds them in order through AppendConsoleKey, and the result
// is compared with the expected bytes. The table of KeyCase values runs through one parameterized
// test, a row for each situation. The last test goes one step further and passes the bytes on to
// the input decoder, to see that a terminal's reply comes out as a single key.
KEY_EVENT_RECORD KeyEvent(bool down, WORD virtualKey, wchar_t character, DWORD modifiers = 0,
                          WORD repeat = 1) {
    KEY_EVENT_RECORD key{};
    key.bKeyDown = down;
    key.wRepeatCount = repeat;
    key.wVirtualKeyCode = virtualKey;
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = modifiers;
    return key;
}

// One state serves the whole sequence, because some characters take several events, such as the
// two halves of a surrogate pair; each call starts with a fresh one, so no case influences the
// next.
std::string BytesOf(const std::vector<KEY_EVENT_RECORD>& events) {
    ConsoleKeyState state;
    std::string bytes;
    for (const KEY_EVENT_RECORD& key : events) AppendConsoleKey(key, state, bytes);
    return bytes;
}

struct KeyCase {
    const char* name;
    std::vector<KEY_EVENT_RECORD> events;
    std::string bytes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure message instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsoleKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveTheBytesOfAPosixTerminal) {
    EXPECT_EQ(BytesOf(GetParam().events), GetParam().bytes);
}

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores. In character_in_two_halves 0xD83D and 0xDE00 join to 0x10000 + (0x3D << 10) + 0x200
// = U+1F600, which is four bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeys,
    testing::Values(
        KeyCase{"letter_down_and_up", {KeyEvent(true, 'A', L'a'), KeyEvent(false, 'A', L'a')}, "a"},
        KeyCase{"enter", {KeyEvent(true, VK_RETURN, L'\r')}, "\r"},
        KeyCase{"backspace", {KeyEvent(true, VK_BACK, 8)}, "\x08"},
        KeyCase{"ctrl_d", {KeyEvent(true, 'D', 4, LEFT_CTRL_PRESSED)}, "\x04"},
        KeyCase{"escape", {KeyEvent(true, VK_ESCAPE, 0x1b)}, "\x1b"},
        KeyCase{"held_key_repeats", {KeyEvent(true, 'X', L'x', 0, 3)}, "xxx"},
        KeyCase{"arrows",
                {KeyEvent(true, VK_UP, 0), KeyEvent(true, VK_DOWN, 0), KeyEvent(true, VK_RIGHT, 0),
                 KeyEvent(true, VK_LEFT, 0), KeyEvent(false, VK_LEFT, 0)},
                "\x1b[A\x1b[B\x1b[C\x1b[D"},
        KeyCase{
            "editing_keys",
            {KeyEvent(true, VK_HOME, 0), KeyEvent(true, VK_END, 0), KeyEvent(true, VK_DELETE, 0),
             KeyEvent(true, VK_INSERT, 0), KeyEvent(true, VK_PRIOR, 0), KeyEvent(true, VK_NEXT, 0)},
            "\x1b[H\x1b[F\x1b[3~\x1b[2~\x1b[5~\x1b[6~"},
        KeyCase{"shift_and_other_keys_alone",
                {KeyEvent(true, VK_SHIFT, 0), KeyEvent(true, VK_F5, 0), KeyEvent(true, VK_MENU, 0)},
                ""},
        KeyCase{"alt_and_a_letter", {KeyEvent(true, 'X', L'x', LEFT_ALT_PRESSED)}, "\x1bx"},
        // AltGr is reported as Ctrl and Alt together and gives a character of its own.
        KeyCase{"altgr_character",
                {KeyEvent(true, 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)},
                "@"},
        KeyCase{"czech_letter", {KeyEvent(true, 0, L'\u010d')}, "\xc4\x8d"},
        KeyCase{"braille_cell", {KeyEvent(true, 0, L'\u28ff')}, "\xe2\xa3\xbf"},
        KeyCase{"character_in_two_halves",
                {KeyEvent(true, 0, static_cast<wchar_t>(0xD83D)),
                 KeyEvent(true, 0, static_cast<wchar_t>(0xDE00))},
                "\xf0\x9f\x98\x80"},
        KeyCase{"lone_low_half", {KeyEvent(true, 0, static_cast<wchar_t>(0xDE00))}, ""},
        // A character typed by its code on the number pad comes as Alt is released.
        KeyCase{"typed_by_its_code",
                {KeyEvent(true, VK_MENU, 0, LEFT_ALT_PRESSED), KeyEvent(false, VK_MENU, L'\u00e9')},
                "\xc3\xa9"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A terminal's reply, as wine passes it on: Alt with "[" and then the rest as characters.
TEST(ConsoleKeysReply, ReachTheDecoderAsOneReply) {
    // Alt with "[" has to give ESC and "[", and the two releases nothing, so that the bytes begin
    // as a control sequence does.
    std::vector<KEY_EVENT_RECORD> events = {KeyEvent(true, VK_MENU, 0, LEFT_ALT_PRESSED),
                                            KeyEvent(true, VK_OEM_4, L'[', LEFT_ALT_PRESSED),
                                            KeyEvent(false, VK_OEM_4, L'[', LEFT_ALT_PRESSED),
                                            KeyEvent(false, VK_MENU, 0)};
    for (wchar_t c : std::wstring(L"?1;2c")) events.push_back(KeyEvent(true, 0, c));
    InputDecoder decoder;
    std::vector<Key> keys;
    DecodeBytes(decoder, BytesOf(events), keys);
    // An assertion rather than an expectation: with no key decoded, keys[0] below would read past
    // the end of the vector.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, KeyKind::Reply);
    // The sequence is expected without its leading ESC.
    EXPECT_EQ(keys[0].sequence, "[?1;2c");
}

}  // namespace
