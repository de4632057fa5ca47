// The intro screen: title, help text, instructions and the formula prompt.
#include <cstring>

#include "dialogue/dialogue.h"
#include "dialogue/dialogue_state.h"
#include "dialogue/title.h"
#include "formula/formula.h"
#include "platform/console/console.h"
#include "platform/screen/display_setting.h"
#include "platform/terminal/terminal.h"
#include "plot/plot.h"

DialogueState dialogueState;

namespace {

constexpr const char* instructions[] = {
    "Zadejte predpis pro funkci f(x).",
    "Pokud chcete skoncit, stisknete pouze Enter. Zadejte 'z' pro zmenu priblizeni.",
};

// The screen up to the prompt, at the window's size: a change of the size at the prompt draws it
// again (DrawTextScreen).
void DrawIntro() {
    ClrScr();
    TextColor(15);
    WriteLine(titleLine);
    TextColor(7);
    GotoXY(1, 10);
    ShowHelp(true);
    GotoXY(1, 2);
    WriteLineEnd();
    for (const char* line : instructions) WriteLine(line);
    TextColor(15);
    WriteText("f(x):=");
}

// For a screen reader: everything in the order it is read, with no cursor movement and no
// colour, and the title, the instructions and the help only once, before the first prompt.
void IntroInReadingOrder(bool& shown) {
    if (!shown) {
        WriteLine(titleLine);
        WriteLineEnd();
        for (const char* line : instructions) WriteLine(line);
        WriteLineEnd();
        ShowHelp(false);
        shown = true;
    }
    WriteLineEnd();
    WriteText("f(x):=");
}

}  // namespace

void ShowIntro() {
    const bool inReadingOrder = WordsDisplayNamed();
    for (;;) {
        if (inReadingOrder) {
            IntroInReadingOrder(dialogueState.introShown);
        } else {
            DrawTextScreen(DrawIntro);
        }
        ReadLine(formula.text, formulaTextLength, true);
        if (formula.text[0] != 'z') break;
        AskZoom();
    }
    quitRequested = std::strlen(formula.text) == 0;
}
