// What the terminal layer needs of the operating system's terminal: the real backend, its
// signal handlers, and the restore bytes those handlers write.
#pragma once

#include <csignal>

#include "platform/terminal.h"

TerminalBackend& SystemTerminal();

// Ctrl-C, a hang-up or a terminate restore the terminal and end the program; a window change is
// noted for TakeResize. Installed once.
void InstallSignalHandlers();

// The bytes a signal handler writes, kept ready because it may not build them itself.
extern char restoreBytes[64];
extern volatile sig_atomic_t restoreLength;
