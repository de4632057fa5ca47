// The main loop: intro, formula, graph, until the empty line.
#include "dialogue/dialogue.h"
#include "platform/display.h"
#include "platform/terminal.h"
#include "plot/plot.h"

void RunDialogue() {
    WarnOfUnknownDisplaySetting();
    zoom = 16;
    quitRequested = false;
    for (;;) {
        ShowIntro();
        if (quitRequested) break;
        PlotFormula();
        ShowGraph();
        if (quitRequested) break;
    }
    EndProgram(0);
}
