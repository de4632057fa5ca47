#include "dialogue/dialogue.h"

#include "platform/terminal.h"

void RunDialogue() { EndProgram(0); }
