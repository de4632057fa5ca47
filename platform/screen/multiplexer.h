// Finding the multiplexer the program runs inside, asking tmux about the pane, and what a picture
// needs of the multiplexer.
#pragma once

#include <string>

#include "platform/screen/multiplexer_pane.h"

// From the environment: TMUX, STY and TERM.
Multiplexer FindMultiplexer();

// Asks tmux (the tmux command, run without a shell) about the pane; false when it could not be
// asked or did not answer.
bool AskTmux(MultiplexerPane& pane);
// Reads tmux's answer to the question AskTmux asks.
bool ReadTmuxAnswer(const std::string& answer, MultiplexerPane& pane);

// The passage, found once per run: tmux is asked then. Where tmux holds the strings back, the way
// to let them through is said once, at the end of the run.
const MultiplexerPassage& FindPassage();

// What the multiplexer is asked afresh for each picture: the pane's place in the terminal
// outside and, with it, tmux's whole answer (passthrough, clients). For now what it told when the
// passage was found.
MultiplexerPane PaneForPicture();

// The line said where tmux holds the pictures back (allow-passthrough off); it fits 80 columns.
inline constexpr const char* passthroughOffLine =
    "krivka: for pictures inside tmux: tmux set -g allow-passthrough on";
