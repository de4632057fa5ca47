// The Windows console's key events as the bytes a POSIX terminal sends for the same keys.
#pragma once

#include <windows.h>

#include <string>

struct ConsoleKeyState {
    wchar_t highSurrogate = 0;  // the first half of a character beyond the 16-bit range
};

// Appends the bytes of one key event: its character in UTF-8, after Escape where Alt is held;
// for a cursor or editing key without a character, its escape sequence; nothing as a key is
// released, but for a character typed by its code with Alt, which comes then.
void AppendConsoleKey(const KEY_EVENT_RECORD& key, ConsoleKeyState& state, std::string& bytes);
