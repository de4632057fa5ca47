// The program's end as an exception, for the tests and the fuzzer: with ThrowProgramEnded as the
// exit hook (SetExitHook), an end of the program ends one test or one input, not the process.
#pragma once

struct ProgramEnded {
    int exitCode;
};

inline void ThrowProgramEnded(int exitCode) {
    throw ProgramEnded{exitCode};
}
