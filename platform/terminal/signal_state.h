// What the signal handlers share with the program. Kept ready for them, who may not build them
// themselves: the bytes that put the terminal back as the program found it, and those that take
// the graph's screen again after a stop.
#pragma once

#include <csignal>
#include <cstddef>

// The restore comes in three parts (RestoreSequence): what comes before the text screen (an
// escape string ended, what was changed outside, the alternate screen left), the text screen in
// the terminal's own colours, and what comes after it (colours reset, cursor shown, the screen
// below the cursor erased). The text screen is kept twice: the program writes the one a handler
// is not told of, then tells it.
inline constexpr size_t restoreBytesCapacity = 256;
inline constexpr size_t resumeBytesCapacity = 64;
inline constexpr size_t textScreenBytesCapacity = 1 << 15;
extern char restoreBytes[restoreBytesCapacity];
extern volatile sig_atomic_t restoreLength;
extern char restoreEndBytes[restoreBytesCapacity];
extern volatile sig_atomic_t restoreEndLength;
extern char textScreenBytes[2][textScreenBytesCapacity];
extern volatile sig_atomic_t textScreenLength[2];
extern volatile sig_atomic_t textScreenCurrent;
extern char resumeBytes[resumeBytesCapacity];
extern volatile sig_atomic_t resumeLength;
// The terminal's cursor stands after text on its line (the normal screen's cursor while the
// graph is shown): a signal that ends or stops the program ends that line first.
extern volatile sig_atomic_t lineOpen;
// An end task is set (SetEndTask): the handler of a signal that ends the program leaves the
// ending to the key reader.
extern volatile sig_atomic_t endLeftToProgram;
// An escape string is being written; a handler that put the terminal back meanwhile cut it
// (stringCut), and the writer leaves the rest of it unwritten.
extern volatile sig_atomic_t stringOpen;
extern volatile sig_atomic_t stringCut;

// Writes the restore made in advance with write(bytes, length), which must be safe in a handler.
template <typename Write>
void WriteRestoreMadeInAdvance(Write write) {
    write(restoreBytes, static_cast<size_t>(restoreLength));
    const int current = textScreenCurrent;
    write(textScreenBytes[current], static_cast<size_t>(textScreenLength[current]));
    write(restoreEndBytes, static_cast<size_t>(restoreEndLength));
}

// The lines said at the end (SayAtTheEnd), for the handler of a signal that ends the program
// and for the program's exit handler, which write them after the terminal is put back.
inline constexpr size_t endLinesCapacity = 1024;
extern char endLineBytes[endLinesCapacity];
extern volatile sig_atomic_t endLinesLength;
// The program ends by its own way out (EndProgram), which puts the terminal back itself.
extern volatile sig_atomic_t endedByProgram;
