// The display chosen for the run: the one KRIVKA_DISPLAY names (display_setting.h), else the best
// of what the terminal replies to its probe (display_probe.h) and the multiplexer lets through
// (multiplexer.h). The choice is one value, ChosenDisplay, which the display keeps: the rest of
// the program asks the choice nothing after it.
#pragma once

#include "platform/screen/chosen_display.h"

// Sends the terminal its probes where the display is to be chosen by it, so that it replies while
// the user types the first formula. Does nothing where KRIVKA_DISPLAY names a display, the output
// is not a terminal or the terminal cannot reply.
void StartDisplayProbe();

// The display for this run, chosen at the first call and the same at every later one:
// KRIVKA_DISPLAY if set (in any case), else what the terminal replied, waiting for what is left
// of the second it has (probing it first, on the alternate screen, where StartDisplayProbe did
// not).
ChosenDisplay ChooseDisplay();

// The terminal's display from now on, in place of the window (lost during the run): chosen as
// where KRIVKA_DISPLAY names no display, the terminal probed first (on the alternate screen) if it
// was not probed at the start. Later ChooseDisplay calls give it.
ChosenDisplay ChooseTerminalDisplay();
