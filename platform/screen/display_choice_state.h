// The display choice's state: what the terminal replied of the pixel displays, and the choice.
#pragma once

#include "platform/screen/chosen_display.h"

// What the replies to the probe said. Through a multiplexer that passes the probes on, the
// multiplexer replies to its own device attributes at once, the terminal outside to the rest
// later, and its status report comes last.
struct ProbeReplies {
    bool kitty = false;
    bool sixel = false;
    bool attributesSeen = false;  // the device attributes of the terminal that shows the picture
    bool throughMultiplexer = false;
    bool multiplexerAttributesSeen = false;
    bool multiplexerSixel = false;  // the multiplexer draws Sixel pictures itself
    bool complete = false;          // nothing more is owed
    int cellWidth = 0;              // from the terminal's cell size report, 0 if none
    int cellHeight = 0;
    int sixelLimit = 0;  // the smaller side of the largest Sixel picture allowed, 0 if not told
};

struct DisplayChoice {
    bool chosen = false;
    ChosenDisplay value;
    // The probes went out at probedAt and the choice is not made yet: replies are taken in as
    // they are read, while the user types.
    bool probing = false;
    long long probedAt = 0;
    bool probed = false;  // the probe is over: replies holds all the terminal said
    ProbeReplies replies;
};

extern DisplayChoice displayChoice;
