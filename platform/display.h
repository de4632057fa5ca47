// How the graphics screen reaches the user, chosen once per run.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/kitty_picture.h"
#include "platform/pictures/sixel_picture.h"
#include "platform/terminal.h"

enum class DisplayKind { Plain, Ascii, Braille, Sixel, Kitty };

// The display for this run: KRIVKA_DISPLAY if set (in any case), else asks the terminal at the
// first call.
DisplayKind ChooseDisplay();

// Says on the standard error stream when KRIVKA_DISPLAY holds a value it does not name; the
// display is then chosen as for auto.
void WarnOfUnknownDisplaySetting();

// Pixel size of one character cell: TIOCGWINSZ where plausible, else the terminal's reply,
// else 10x20.
void CellSize(int& width, int& height);

// The largest side a Sixel picture may have: what the terminal said it takes, else xterm's
// default.
int SixelSizeLimit();
