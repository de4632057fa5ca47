// Reading a text file line by line, with the error numbers the program reports.
#pragma once

#include <cstdio>

// Error numbers of file operations, also the exit code when help.txt cannot be read.
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int accessDenied = 5;
inline constexpr int diskReadError = 100;

// The longest line kept; the rest of a longer line is skipped.
inline constexpr int textLineLength = 255;

struct TextFile {
    std::FILE* handle = nullptr;
};

// ioResult: 0, or the error number.
void OpenTextFile(TextFile& file, const char* name, int& ioResult);
// A read error (a folder instead of a file, say) shows here first, in ioResult.
bool AtEndOfFile(TextFile& file, int& ioResult);
// Reads one line without its end into line (textLineLength + 1 bytes).
void ReadTextLine(TextFile& file, char* line, int& ioResult);
void CloseTextFile(TextFile& file);

// A few words on what the error number means.
const char* IoErrorReason(int ioResult);
