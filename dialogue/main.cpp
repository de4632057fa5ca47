// The program's entry: the command line, then the dialogue.
#include "dialogue/dialogue.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (AnswerCommandLine(argc, argv, exitCode)) return exitCode;
    RunDialogue();
}
