// The text console: the screen of the dialogue, the formula messages and the keyboard.
#pragma once

#include <cstdint>

void ClrScr();
// Draws the text screen by draw, which starts with ClrScr, and keeps it: when the terminal changes
// its size at a prompt, the screen is drawn anew by it at the new size, what was written after it
// (the lines taken, the prompts after them) written again and the line being typed drawn again.
// Until then, or the next ClrScr.
void DrawTextScreen(void (*draw)());
void TextColor(int color);         // 7 light grey, 15 white
void GotoXY(int column, int row);  // counted from 1
void WriteText(const char* text);
void WriteInteger(long value);
void WriteLineEnd();
void WriteLine(const char* text);
// The terminal's size in characters; the 80x25 text screen where the terminal does not say.
void TextScreenSize(int& columns, int& rows);

// Reads one line into buffer, at most maxLength bytes and a NUL; the rest of the line is
// discarded. withHistory lets Up and Down recall earlier lines. Returns false at the end of input,
// with an empty buffer.
bool ReadLine(char* buffer, int maxLength, bool withHistory);

// The longest line the prompts keep.
inline constexpr int formulaLineBytes = 80;

// Reads a whole number: blanks and empty lines before it are skipped, the number ends at the next
// blank or line end and the rest of its line is discarded. isNumber is false for a word that is
// not a whole number in the 32-bit range. Returns false at the end of input.
bool ReadWholeNumber(int32_t& value, bool& isNumber);
