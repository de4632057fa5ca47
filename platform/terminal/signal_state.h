// What the signal handlers share with the program. Kept ready for them, who may not build them
// themselves: the bytes that put the terminal back as the program found it, and those that take
// the graph's screen again after a stop.
#pragma once

#include <csignal>
#include <cstddef>

inline constexpr size_t restoreBytesCapacity = 256;
inline constexpr size_t resumeBytesCapacity = 64;
extern char restoreBytes[restoreBytesCapacity];
extern volatile sig_atomic_t restoreLength;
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
