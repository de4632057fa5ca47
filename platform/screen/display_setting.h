// KRIVKA_DISPLAY, the display the user names for the run.
#pragma once

#include "platform/screen/chosen_display.h"

// True, with the display, when KRIVKA_DISPLAY names one (in any case), the window included.
bool DisplayNamed(DisplayKind& kind);

// The word by which KRIVKA_DISPLAY names the display; "plain" for plain text, which it does not
// name.
const char* DisplayWord(DisplayKind kind);

// True when KRIVKA_DISPLAY names the window and a window can be opened.
bool WindowDisplayNamed();
// True when KRIVKA_DISPLAY names the graph in words: then the whole run is written in reading
// order, without cursor movement or colour.
bool WordsDisplayNamed();

// Reads KRIVKA_DISPLAY as the program starts. Says on the standard error stream when it holds a
// value it does not name, or names the window where none can be opened, and why; the display is
// then chosen as for auto.
void ReadDisplaySetting();
