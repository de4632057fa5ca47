// The display chosen for the run, and all the asking of the terminal it takes: the queries sent
// as the program starts, the answers taken in while the user types (whoever reads them), the
// wait for what is left of them, the rule that ends them and what they say the terminal can
// show. What it knows once chosen is all the rest of the program asks of it.
#pragma once

#include "platform/screen/display.h"
#include "platform/terminal/passthrough.h"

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
