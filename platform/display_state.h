// The display's state: how the graphics screen now open is shown.
#pragma once

#include "platform/display.h"

struct DisplayState {
    bool interactive = false;  // a terminal that takes escape sequences
    DisplayKind kind = DisplayKind::Plain;
    bool presented = false;
    bool kittyShown = false;
};

extern DisplayState displayState;
