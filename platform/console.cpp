// Provisional plain console; the terminal editor replaces ReadLine and the keys.
#include "platform/console.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal.h"

void ClrScr() {}
void TextColor(int) {}
void GotoXY(int, int) {}
void WriteText(const char* text) { WriteOutput(text); }
void WriteInteger(long value) { WriteOutput(std::to_string(value)); }
void WriteLineEnd() { WriteOutput("\n"); }
void WriteLine(const char* text) {
    WriteText(text);
    WriteLineEnd();
}

bool ReadLine(char* buffer, int maxLength, bool) {
    FlushOutput();
    // The NUL is stored whatever maxLength is, so buffer needs room for at least one byte.
    buffer[0] = '\0';
    return maxLength >= 0;
}

bool ReadWholeNumber(int32_t& value, bool& isNumber) {
    // Both outputs are set before returning, so a caller never reads them uninitialised.
    value = 0;
    isNumber = false;
    return false;
}

// Answers at once without waiting, so a loop polling it ends at its first test.
bool KeyPressed() { return true; }
void ReadKey() {}
