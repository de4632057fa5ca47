// What a terminal's line discipline does with the keys that mean signals, for a console that has
// none of its own (the browser's page): Ctrl-C and Ctrl-\ end the program as their signals end
// it on a terminal, and Ctrl-Z, which would stop it, does nothing, as where there is no job
// control.
#pragma once

#include <string>

// Takes those keys out of bytes just typed. Returns the signal an ending key stands for (SIGINT,
// SIGQUIT), the bytes before it left in bytes and those after it dropped; 0 when none came.
int TakeSignalKeys(std::string& bytes);
