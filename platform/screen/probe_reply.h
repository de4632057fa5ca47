// The terminal's replies to the display probe, read one at a time, and what they said together.
#pragma once

#include <string>

enum class ProbeReplyKind {
    Other,             // no reply to the probe
    KittyGraphics,     // the kitty graphics reply
    DeviceAttributes,  // the primary device attributes
    StatusOk,          // the status report
    SixelGeometry,     // the largest Sixel picture
    CellSize,          // the cell size in pixels
    TerminalSize,      // the cursor's place in the terminal's last cell: its size in cells
};

// One reply, as the key reader hands it on (after its ESC).
struct ProbeReply {
    ProbeReplyKind kind = ProbeReplyKind::Other;
    bool kittyOk = false;  // the kitty graphics probe succeeded
    bool sixel = false;    // Sixel (4) among the device attributes
    int sixelLimit = 0;    // the smaller side of the largest Sixel picture, 0 if not told
    int cellWidth = 0;     // the cell size, 0 if not told
    int cellHeight = 0;
    int columns = 0;  // the terminal's size, 0 if not told
    int rows = 0;
};

ProbeReply ParseProbeReply(const std::string& sequence);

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
    int sixelLimit = 0;      // the smaller side of the largest Sixel picture allowed, 0 if not told
    int outsideColumns = 0;  // the size of the terminal outside a multiplexer, 0 if not told
    int outsideRows = 0;
};
