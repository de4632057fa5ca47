// Running a child program and reading what it writes, for the terminal layer's RunCommand.
#pragma once

#include <string>

// Runs a program found on the PATH with these arguments (argv[0] its name, nullptr at the end),
// without a shell, its input and its error stream on /dev/null, every signal at its default, in
// a process group of its own; bounded as a whole by a second, after which it is killed with its
// group and reaped. True with its standard output (the first 4 KiB or so) when it ended by itself
// with 0.
bool RunProgram(const char* const argv[], std::string& output);
