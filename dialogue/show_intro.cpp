#include <cstring>

#include "dialogue/dialogue.h"
#include "dialogue/title.h"
#include "formula/formula.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/text_file.h"
#include "plot/plot.h"

namespace {

[[noreturn]] void FailHelpFile(int ioResult) {
    WriteText("Runtime error ");
    WriteInteger(ioResult);
    WriteText(": help.txt: ");
    WriteText(IoErrorReason(ioResult));
    WriteLineEnd();
    EndProgram(ioResult);
}

}  // namespace

void ShowHelp() {
    TextFile help;
    int ioResult = 0;
    OpenTextFile(help, "help.txt", ioResult);
    if (ioResult != 0) FailHelpFile(ioResult);
    char line[textLineLength + 1];
    while (!AtEndOfFile(help, ioResult)) {
        ReadTextLine(help, line, ioResult);
        if (ioResult != 0) break;
        WriteLine(line);
    }
    CloseTextFile(help);
    if (ioResult != 0) FailHelpFile(ioResult);
}

void ShowIntro() {
    for (;;) {
        ClrScr();
        TextColor(15);
        WriteLine(titleLine);
        TextColor(7);
        GotoXY(1, 10);
        ShowHelp();
        GotoXY(1, 2);
        WriteLineEnd();
        WriteLine("Zadejte predpis pro funkci f(x).");
        WriteLine("Pokud chcete skoncit, stisknete pouze Enter. Zadejte 'z' pro zmenu priblizeni.");
        TextColor(15);
        WriteText("f(x):=");
        ReadLine(formula.text, formulaTextLength, true);
        if (formula.text[0] != 'z') break;
        AskZoom();
    }
    quitRequested = std::strlen(formula.text) == 0;
}
