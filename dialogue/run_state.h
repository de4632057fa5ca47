// Everything the program keeps during a run, gathered from the modules that keep it, with the
// one reset. Each module's state lives in a header of its own beside the module (a new piece of
// state goes there, and its reset here); this file only gathers them, so that a test which
// starts the program afresh cannot miss one.
//
// Not in it: the terminal backend and the exit hook, which a test installs; the pixels of the
// last graphics screen, which every InitGraph blanks and tests read after the run; the memory
// the picture encoders reuse from picture to picture, which holds nothing a picture depends on.
#pragma once

#include "dialogue/dialogue_state.h"
#include "formula/formula.h"
#include "platform/console/console_state.h"
#include "platform/input/keyboard_state.h"
#include "platform/screen/display_choice_state.h"
#include "platform/screen/display_probe_state.h"
#include "platform/screen/display_state.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/multiplexer_state.h"
#include "platform/terminal/signal_state.h"
#include "platform/terminal/terminal_state.h"
#include "plot/plot.h"

// Back to a fresh start, as the program finds it when it starts: zoom 16, no quit asked, the
// formula record empty with its samples released, and the platform's part (ResetPlatformState).
// The terminal backend and the exit hook stay.
void ResetRunState();

// The platform's part alone: nothing buffered, typed or chosen, no screen open, no history; the
// signal handlers have nothing to restore. What a run on a scripted terminal leaves for the test
// to read (the zoom, the formula and its samples, the screen size) stays.
void ResetPlatformState();
