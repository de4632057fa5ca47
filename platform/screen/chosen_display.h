// The display chosen for the run as one value: what the display choice settled, which the display
// keeps (display_choice.h makes it), and the cell size of a picture, worked out from it alone.
#pragma once

#include <string>

#include "platform/pictures/picture_size.h"
#include "platform/screen/multiplexer_pane.h"
#include "platform/terminal/passthrough.h"
#include "platform/terminal/terminal_size.h"

// Describe: the graph in words, on the normal screen in reading order.
enum class DisplayKind { Plain, Ascii, Braille, Sixel, Kitty, Window, Describe };

// The display and what the terminal told that its pictures need.
struct ChosenDisplay {
    DisplayKind kind = DisplayKind::Plain;
    // How escape strings reach the terminal outside a multiplexer (None: as they are).
    Passthrough passthrough = Passthrough::None;
    // From the terminal's cell size report, 0 if none.
    int reportedCellWidth = 0;
    int reportedCellHeight = 0;
    // The largest side a Sixel picture may have: what the terminal said it takes, else xterm's
    // default.
    int sixelLimit = sixelMaxSide;
    // The multiplexer reports when the pane comes into view again, where it may have drawn over
    // the picture.
    bool focusReportsRedraw = false;
    // Inside tmux, chosen from the answers (not named): the display is chosen again for each
    // picture from what tmux then tells of the pane (DisplayInPane), from these.
    bool byPane = false;
    DisplayKind textKind = DisplayKind::Braille;   // where no picture can be shown
    DisplayKind outsideKind = DisplayKind::Plain;  // Kitty or Sixel: the terminal outside shows it
    std::string outsideClient;      // tmux's client whose terminal answered the probes
    bool multiplexerSixel = false;  // tmux answered with Sixel of its own (3.4 and later)
    // Inside GNU screen, a picture: the size of the terminal outside (0: not told), which
    // screen's window fills where it is not split (DisplayInScreenWindow).
    bool byScreenWindow = false;
    int outsideColumns = 0;
    int outsideRows = 0;
};

// The display for a picture in the pane as tmux now tells of it: Sixel that tmux draws itself
// where it does so for the terminal attached (it then needs no passthrough and stays with the
// pane); else the terminal outside's own picture through passthrough where that terminal answered
// the probes; else text, with why where the user can change it. The chosen display as it is where
// not chosen by the pane.
ChosenDisplay DisplayInPane(const ChosenDisplay& chosen, const MultiplexerPane& pane,
                            TextBecause& because);

// The display for a picture in GNU screen's window of this size. screen does not tell where a
// region lies, and a picture placed at the first cell of a split terminal would cover the other
// regions: only a window as wide as the terminal outside and as tall, or a row less for screen's
// status line at the bottom, gets the picture; any other text (as where the size was not told).
ChosenDisplay DisplayInScreenWindow(const ChosenDisplay& chosen, const TerminalSize& window);

struct CellSize {
    int width = 0;
    int height = 0;
};

// Pixel size of one character cell for a picture on a terminal of this size: from its pixel size
// where plausible, else the terminal's report, else 10x20. Beyond a multiplexer the report comes
// first.
CellSize PictureCellSize(const ChosenDisplay& chosen, const TerminalSize& terminal);
