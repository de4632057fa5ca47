// How the graphics screen reaches the user: the display chosen once per run, and the showing of
// a finished screen on it.
#pragma once

#include <vector>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/screen_layers.h"
#include "platform/pictures/text_picture.h"
#include "platform/terminal/passthrough.h"

enum class DisplayKind { Plain, Ascii, Braille, Sixel, Kitty, Window };

// Below this a graph cannot be read.
inline constexpr int smallestGraphColumns = 20;
inline constexpr int smallestGraphRows = 10;

// --- The choice (display_choice.cpp) -----------------------------------------------------------

// Sends the terminal its queries where the display is to be asked of it, so that it answers while
// the user types the first formula. Does nothing where KRIVKA_DISPLAY names a display, the output
// is not a terminal or the terminal cannot answer.
void StartDisplayProbe();

// The display for this run: KRIVKA_DISPLAY if set (in any case), else what the terminal answered,
// waiting for what is left of the second it has (asking it first where StartDisplayProbe did not).
DisplayKind ChooseDisplay();

// True when KRIVKA_DISPLAY names the window and a window can be opened.
bool WindowDisplayNamed();

// Reads KRIVKA_DISPLAY as the program starts. Says on the standard error stream when it holds a
// value it does not name, or names the window where none can be opened, and why; the display is
// then chosen as for auto.
void ReadDisplaySetting();

// Pixel size of one character cell: TIOCGWINSZ where plausible, else the terminal's reply,
// else 10x20.
void CellSize(int& width, int& height);

// How a picture reaches the terminal outside a multiplexer (None: as it is), and where the pane
// starts in that terminal (cells from 0).
Passthrough PicturePassthrough(int& paneLeft, int& paneTop);
// The multiplexer reports when the pane comes into view again, where it may have drawn over the
// picture.
bool FocusReportsRedraw();

// The largest side a Sixel picture may have: what the terminal said it takes, else xterm's
// default.
int SixelSizeLimit();

// --- The showing (display.cpp) -----------------------------------------------------------------

// A finished screen as the displays take it: its lines, where they may be lit, and its texts
// apart, which the text pictures want; and the pixel pictures' view of it (ScreenLayers), made
// only when such a picture asks for it.
struct FinishedScreen {
    const Framebuffer& lines;
    const RowSpans& drawn;
    const std::vector<ScreenText>& texts;
    ScreenLayers (*layers)();
};

// The display's part of opening the graphics screen: the display chosen and, on a terminal, the
// alternate screen in raw mode; the window shown with the title (the graph's formula).
void OpenDisplay(const char* title);
// Shows the screen when it is due: the first time after OpenDisplay, and on a terminal again
// after the window changed size.
void PresentScreen(const FinishedScreen& screen);
// The terminal was given back and taken again: the next PresentScreen shows the screen afresh.
void PresentScreenAgain();
// The display's part of closing: the picture removed where it outlives the screen, back from
// the alternate screen, the window hidden.
void CloseDisplay();
// The graph is shown again when the pane comes back into view (a focus report).
bool RedrawsOnFocus();

// True while the graph is shown in the window, whose keys the key wait then reads too.
bool GraphInWindow();
