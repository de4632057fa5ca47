// The display choice's state: what the terminal said of the pixel displays, and the choice.
#pragma once

#include "platform/display.h"

struct ProbeAnswers {
    bool kitty = false;
    bool sixel = false;
    bool attributesSeen = false;
};

struct DisplayChoice {
    bool chosen = false;
    DisplayKind kind = DisplayKind::Plain;
    int replyCellWidth = 0;  // from the terminal's cell size report, 0 if none
    int replyCellHeight = 0;
    int sixelLimit = 0;  // the smaller side of the largest Sixel picture allowed, 0 if not told
    // The queries went out at askedAt and the choice is not made yet: replies are taken in as
    // they are read, while the user types.
    bool asking = false;
    long long askedAt = 0;
    ProbeAnswers answers;
};

extern DisplayChoice displayChoice;
