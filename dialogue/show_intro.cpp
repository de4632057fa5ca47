// The intro screen: title, help text, instructions and the formula prompt.
#include <cstring>

#include "dialogue/dialogue.h"
#include "dialogue/title.h"
#include "formula/formula.h"
#include "platform/console/console.h"
#include "platform/terminal/terminal.h"
#include "plot/plot.h"

namespace {

// The screen up to the prompt, at the window's size: a change of the size at the prompt draws it
// again (DrawTextScreen).
void DrawIntro() {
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
}

}  // namespace

void ShowIntro() {
    for (;;) {
        DrawTextScreen(DrawIntro);
        ReadLine(formula.text, formulaTextLength, true);
        if (formula.text[0] != 'z') break;
        AskZoom();
    }
    quitRequested = std::strlen(formula.text) == 0;
}
