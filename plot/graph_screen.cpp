// The graph screen: opens graphics, draws the frame and the curve, shows them until a key.
#include "platform/console/console.h"
#include "platform/console/key_wait.h"
#include "platform/screen/graphics.h"
#include "plot/graph_in_words.h"
#include "plot/plot.h"

void ShowGraph() {
    int16_t driver = 0;
    int16_t mode = 0;
    SetGraphTitle(formula.text);
    InitGraph(driver, mode, "..");
    const int16_t result = GraphResult();
    if (result == 0) {
        DrawAxes();
        DrawCurve(formula);
        if (GraphInWords()) SetGraphWords(DescribeGraph(formula, zoom, screenHeight / 2));
        PresentGraphIfDue();
        // Shown again at the new size whenever the window changes while we wait.
        while (!KeyPressed()) PresentGraphIfDue();
        ReadKey();
        CloseGraph();
    } else {
        WriteLine("Nepodarilo se inicalizovat graficky engine.");
        quitRequested = true;
        char line[formulaLineBytes + 1];
        ReadLine(line, formulaLineBytes, false);
    }
}
