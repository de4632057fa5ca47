// The program's entry: the command line, then the dialogue.
#include <cstdlib>

#include "dialogue/dialogue.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    // An exit, not a return: in the page a return from main after waiting for the terminal
    // (krivka --probe) would not end the program.
    if (AnswerCommandLine(argc, argv, exitCode)) std::exit(exitCode);
    RunDialogue();
}
