// The display's state: how the graphics screen now open is shown.
#pragma once

#include "platform/screen/chosen_display.h"

struct DisplayState {
    bool interactive = false;   // a terminal that takes escape sequences
    ChosenDisplay chosen;       // the display of the run, as the choice gave it
    bool focusReports = false;  // the pane's coming into view is reported and redraws
    bool outOfView = false;     // the pane lost the focus
    bool presented = false;
    bool kittyShown = false;
    bool inWindow = false;  // the graph is shown in the window
};

extern DisplayState displayState;
