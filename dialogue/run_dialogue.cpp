// The main loop: intro, formula, graph, until the empty line.
#include "dialogue/dialogue.h"
#include "platform/screen/display_choice.h"
#include "platform/screen/display_setting.h"
#include "platform/terminal/terminal.h"
#include "plot/plot.h"

void RunDialogue() {
    // Raw mode before anything is written: what is typed while the intro is written is not
    // echoed by the terminal where nothing asks for it, and the prompt shows it once, in place.
    EnterRawMode();
    ReadDisplaySetting();
    zoom = 16;
    quitRequested = false;
    // The terminal replies to the probe while the first formula is typed, so the first
    // graph need not wait for it.
    StartDisplayProbe();
    for (;;) {
        ShowIntro();
        if (quitRequested) break;
        PlotFormula();
        ShowGraph();
        if (quitRequested) break;
    }
    EndProgram(0);
}
