// What a terminal's line discipline does with the keys that mean signals, for a console that has
// none of its own (the browser's page): Ctrl-C and Ctrl-\ end the program as their signals end
// it on a terminal, and Ctrl-Z, which would stop it, does nothing, as where there is no job
// control.
#pragma once

#include <string>

enum class SignalKey {
    None,
    Interrupt,  // Ctrl-C, SIGINT on a terminal
    Quit,       // Ctrl-backslash, SIGQUIT
};

// Takes those keys out of bytes just typed. Returns the first key that ends the program, the
// bytes before it left in bytes and those after it dropped; None when none came.
SignalKey TakeSignalKeys(std::string& bytes);
