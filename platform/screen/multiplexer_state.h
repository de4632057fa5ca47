// The multiplexer's state: the passage found once per run, and why the last picture inside it
// was text.
#pragma once

#include <string>

#include "platform/screen/multiplexer_pane.h"

struct MultiplexerState {
    bool found = false;
    MultiplexerPassage passage;
    TextBecause textBecause = TextBecause::Nothing;  // why the last picture gave way to text
    std::string tmuxSaid;  // tmux's answer about the pane when the passage was found, as it came
};

extern MultiplexerState multiplexerState;
