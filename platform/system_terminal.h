// What the terminal layer needs of the operating system's terminal: the real backend, its
// signal handlers, and the bytes those handlers write.
#pragma once

#include <csignal>

#include "platform/terminal.h"

TerminalBackend& SystemTerminal();

// Ctrl-C, a hang-up or a terminate restore the terminal and end the program with 128 and the
// signal's number; Ctrl-\ and the signals of a crash restore it and take their own default
// action; Ctrl-Z and the stops of a background job put the terminal back before the program
// stops, and a continue takes it again. A window change is noted for TakeResize. Installed once.
void InstallSignalHandlers();

// Kept ready for the signal handlers, which may not build them themselves: the bytes that put
// the terminal back as the program found it, and those that take the graph's screen again
// after a stop.
extern char restoreBytes[64];
extern volatile sig_atomic_t restoreLength;
extern char resumeBytes[32];
extern volatile sig_atomic_t resumeLength;
// The terminal's cursor stands after text on its line (the normal screen's cursor while the
// graph is shown): a signal that ends or stops the program ends that line first.
extern volatile sig_atomic_t lineOpen;
