// The display's state: how the graphics screen now open is shown.
#pragma once

#include "platform/screen/display.h"
#include "platform/terminal/passthrough.h"

struct DisplayState {
    bool interactive = false;  // a terminal that takes escape sequences
    DisplayKind kind = DisplayKind::Plain;
    Passthrough passthrough = Passthrough::None;  // how the pictures are wrapped
    bool focusReports = false;  // the pane's coming into view is reported and redraws
    bool outOfView = false;     // the pane lost the focus
    bool presented = false;
    bool kittyShown = false;
    bool inWindow = false;  // the graph is shown in the window
};

extern DisplayState displayState;
