// The display choice's state: what the terminal said of the pixel displays, and the choice.
#pragma once

#include "platform/screen/display.h"
#include "platform/screen/multiplexer.h"
#include "platform/terminal/passthrough.h"

// Through a multiplexer that passes the queries on, the multiplexer answers its own device
// attributes at once, the terminal outside answers the rest later, and its status report comes
// last.
struct ProbeAnswers {
    bool kitty = false;
    bool sixel = false;
    bool attributesSeen = false;  // the device attributes of the terminal that shows the picture
    bool throughMultiplexer = false;
    bool multiplexerAttributesSeen = false;
    bool multiplexerSixel = false;  // the multiplexer draws Sixel pictures itself
    bool complete = false;          // nothing more is owed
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
    // The multiplexer the program runs in, found once, and how a picture reaches the terminal
    // outside it (None: as it is).
    bool multiplexerFound = false;
    Multiplexer multiplexer = Multiplexer::None;
    TmuxPane pane;
    Passthrough passthrough = Passthrough::None;
    bool passthroughRefused = false;  // tmux holds escape strings back
};

extern DisplayChoice displayChoice;
