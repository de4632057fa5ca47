// The display's state: how the graphics screen now open is shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen/chosen_display.h"

struct DisplayState {
    bool interactive = false;  // a terminal that takes escape sequences
    ChosenDisplay chosen;      // the display of the run, as the choice gave it
    // The display of the picture now shown: the run's, or inside tmux the one chosen again for
    // the pane as tmux told of it last (pane), asked afresh for each picture.
    ChosenDisplay shown;
    MultiplexerPane pane;
    bool paneFresh = false;     // asked for the picture about to come (by OpenDisplay)
    bool focusReports = false;  // the pane's coming into view is reported and redraws
    bool outOfView = false;     // the pane lost the focus
    bool presented = false;
    bool kittyShown = false;
    bool inWindow = false;     // the graph is shown in the window
    std::string title;         // the window's title for this graph
    uint32_t fileImageId = 0;  // the kitty id of the last picture written to a file, 0 before
};

extern DisplayState displayState;
