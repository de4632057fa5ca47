// The Windows console's key events as the bytes a POSIX terminal sends for the same keys.
#include "platform/terminal/console_keys_windows.h"

namespace {

// Appends a UTF-16 code unit as UTF-8; a high surrogate waits for its low half.
void AppendUtf8(wchar_t unit, wchar_t& highSurrogate, std::string& bytes) {
    unsigned code = unit;
    if (code >= 0xD800 && code < 0xDC00) {
        highSurrogate = unit;
        return;
    }
    if (code >= 0xDC00 && code < 0xE000) {
        if (highSurrogate == 0) return;
        code = 0x10000 + ((static_cast<unsigned>(highSurrogate) - 0xD800) << 10) + (code - 0xDC00);
    }
    highSurrogate = 0;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A console that turns keys into escape sequences itself sends these as characters; one that
// does not (wine's among them) gives only the key's code.
const char* KeySequence(WORD virtualKey) {
    switch (virtualKey) {
        case VK_UP:
            return "\x1b[A";
        case VK_DOWN:
            return "\x1b[B";
        case VK_RIGHT:
            return "\x1b[C";
        case VK_LEFT:
            return "\x1b[D";
        case VK_HOME:
            return "\x1b[H";
        case VK_END:
            return "\x1b[F";
        case VK_INSERT:
            return "\x1b[2~";
        case VK_DELETE:
            return "\x1b[3~";
        case VK_PRIOR:
            return "\x1b[5~";
        case VK_NEXT:
            return "\x1b[6~";
        default:
            return nullptr;
    }
}

}  // namespace

void AppendConsoleKey(const KEY_EVENT_RECORD& key, ConsoleKeyState& state, std::string& bytes) {
    const bool typed = key.bKeyDown || key.wVirtualKeyCode == VK_MENU;
    if (!typed) return;
    const int repeat = key.wRepeatCount == 0 ? 1 : key.wRepeatCount;
    const wchar_t character = key.uChar.UnicodeChar;
    if (character == 0) {
        const char* sequence = key.bKeyDown ? KeySequence(key.wVirtualKeyCode) : nullptr;
        for (int n = 0; sequence != nullptr && n < repeat; ++n) bytes += sequence;
        return;
    }
    // Alt with a character is Escape and the character, as a POSIX terminal sends it (and as
    // wine passes on the terminal's replies); Ctrl and Alt together are AltGr, a character.
    const DWORD modifiers = key.dwControlKeyState;
    const bool alt = key.bKeyDown && (modifiers & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
                     (modifiers & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
    for (int n = 0; n < repeat; ++n) {
        if (alt) bytes += '\x1b';
        AppendUtf8(character, state.highSurrogate, bytes);
    }
}
