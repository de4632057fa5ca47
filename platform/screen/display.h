// How the graphics screen reaches the user: the displays, and the showing of a finished screen on
// the one chosen for the run (display_choice.h).
#pragma once

#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/screen_layers.h"
#include "platform/pictures/text_picture.h"

// Below this a graph cannot be read.
inline constexpr int smallestGraphColumns = 20;
inline constexpr int smallestGraphRows = 10;

// A finished screen as the displays take it: its lines, where they may be lit, and its texts
// apart, which the text pictures want; and the pixel pictures' view of it (ScreenLayers), made
// only when such a picture asks for it.
struct FinishedScreen {
    const Framebuffer& lines;
    const RowSpans& drawn;
    const std::vector<ScreenText>& texts;
    ScreenLayers (*layers)();
    const std::vector<std::string>& words;  // the graph in words, for the display that tells it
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
// True when the reply tells that the pane came back into view (a focus report after the pane
// lost the focus), where the multiplexer may have drawn over the picture.
bool BackIntoView(const std::string& reply);

// True while the graph is shown in the window, whose keys the key wait then reads too.
bool GraphInWindow();
// The window was lost while it showed the graph: said so, and the terminal's display takes the
// graph from now on (PresentScreen shows it there).
void GraphFromLostWindow();
// A stop that came while the graph is in the window (LeaveStopsToProgram): the window hidden,
// the program stopped and, once continued, the window shown again. True where it stopped: the
// graph has to be painted again.
bool StopWithTheWindow();
// True while the graph open is told in words.
bool GraphToldInWords();
