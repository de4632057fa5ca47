// Reading a text file line by line, with the error numbers the program reports.
#pragma once

#include <cstdio>

// Error numbers of file operations, also the exit code when help.txt cannot be read.
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int accessDenied = 5;
inline constexpr int diskReadError = 100;

// The longest line kept; the rest of a longer line is skipped up to its end.
inline constexpr int textLineLength = 255;
// The most bytes read of one file in all: there the file ends, so that no file, however long
// its lines, holds up the reading for more than a moment.
inline constexpr long textFileReadLimit = 1L << 20;

struct TextFile {
    std::FILE* handle = nullptr;
    long bytesLeft = textFileReadLimit;
};

// Opens a regular file only, without waiting: a folder, a FIFO or a device is a read error
// (diskReadError). ioResult: 0, or the error number. Written for each system.
void OpenTextFile(TextFile& file, const char* name, int& ioResult);
// A read error shows here first, in ioResult. True as well once textFileReadLimit bytes are read.
bool AtEndOfFile(TextFile& file, int& ioResult);
// Reads one line without its end into line (textLineLength + 1 bytes, NUL-terminated) and
// returns its length, which counts any NUL bytes the line holds.
int ReadTextLine(TextFile& file, char* line, int& ioResult);
void CloseTextFile(TextFile& file);

// The error number of a failed open or read, from errno.
int OpenErrorNumber(int error);
// A few words on what the error number means.
const char* IoErrorReason(int ioResult);
