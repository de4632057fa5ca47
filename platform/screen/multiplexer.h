// The terminal multiplexer (tmux, GNU screen) the program may run inside, and what tmux tells of
// the pane: whether it passes escape strings on to the terminal outside, where the pane lies in
// that terminal, and how many terminals show it.
#pragma once

#include <string>

#include "platform/terminal/passthrough.h"

enum class Multiplexer {
    None,
    Tmux,
    Screen,
    // One the program cannot talk through: a multiplexer inside another one, or one whose kind
    // only TERM tells (over ssh): nothing is wrapped for it and no string reaches it that it would
    // take as a title.
    Other,
};

// What tmux answered of the pane the program runs in.
struct TmuxPane {
    bool passthrough = false;  // allow-passthrough is on (or all)
    bool focusEvents = false;  // tmux reports focus changes to the pane
    int left = 0;              // the pane's first cell in the terminal outside, from 0
    int top = 0;
    int clients = 0;      // terminals attached to the session
    bool nested = false;  // that terminal is itself a multiplexer
};

// From the environment: TMUX, STY and TERM.
Multiplexer FindMultiplexer();

// Asks tmux (the tmux command, run without a shell) about the pane; false when it could not be
// asked or did not answer.
bool AskTmux(TmuxPane& pane);
// Reads tmux's answer to the question AskTmux asks.
bool ReadTmuxAnswer(const std::string& answer, TmuxPane& pane);

// The line said where tmux holds the pictures back (allow-passthrough off); it fits 80 columns.
inline constexpr const char* passthroughOffLine =
    "krivka: for pictures inside tmux: tmux set -g allow-passthrough on";
