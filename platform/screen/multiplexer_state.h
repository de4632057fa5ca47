// The multiplexer's state: the passage found once per run.
#pragma once

#include "platform/screen/multiplexer_pane.h"

struct MultiplexerState {
    bool found = false;
    MultiplexerPassage passage;
};

extern MultiplexerState multiplexerState;
