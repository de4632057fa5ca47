// The end of the program on a formula that cannot be read.
#include "formula/formula.h"
#include "platform/console/console.h"
#include "platform/terminal/terminal.h"

void FailFormula(const char* message) {
    WriteText("Doslo k chybe: ");
    WriteText(message);
    WriteLineEnd();
    EndProgram(0);
}
