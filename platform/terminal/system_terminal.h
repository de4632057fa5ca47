// What the terminal layer needs of the operating system's terminal: the real backend and its
// signal handlers, which write the bytes kept in signal_state.h.
#pragma once

#include "platform/terminal/signal_state.h"
#include "platform/terminal/terminal.h"

TerminalBackend& SystemTerminal();

// Ctrl-C, a hang-up or a terminate restore the terminal and end the program with 128 and the
// signal's number; Ctrl-\ and the signals of a crash restore it and take their own default
// action; Ctrl-Z and the stops of a background job put the terminal back before the program
// stops, and a continue takes it again. A change of the terminal's size is noted for TakeResize. A
// signal that was ignored when the program started stays ignored. Installed once.
void InstallSignalHandlers();
