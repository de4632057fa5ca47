// Finding the multiplexer the program runs inside, asking tmux about the pane, and what a picture
// needs of the multiplexer.
#pragma once

#include <string>

#include "platform/screen/multiplexer_pane.h"

// From the environment: TMUX, STY and TERM.
Multiplexer FindMultiplexer();

// Asks tmux (the tmux command, run without a shell) about the pane; false when it could not be
// asked or did not answer. said, where given, gets what tmux answered, as it came.
bool AskTmux(MultiplexerPane& pane, std::string* said = nullptr);
// Reads tmux's answer to the question AskTmux asks.
bool ReadTmuxAnswer(const std::string& answer, MultiplexerPane& pane);

// The passage, found once per run: tmux is asked then.
const MultiplexerPassage& FindPassage();

// What the multiplexer is asked afresh for each picture: the pane's place in the terminal
// outside and, with it, tmux's whole answer (passthrough, clients, what tmux draws itself for the
// terminal attached). tmux is run for it, bounded; where it does not answer, what it told last.
MultiplexerPane PaneForPicture();

// Notes why the picture now shown inside tmux gave way to text (Nothing: it did not), which is
// said at the end, once, where the user can change it and the last picture was text for it:
// passthrough off (only where tmux, asked again at the end, still holds it off), or the session
// shown in several terminals.
void SayAtTheEndWhy(TextBecause because);

// The lines said where tmux holds the pictures back (allow-passthrough off), and where the
// session is shown in several terminals; each fits 80 columns.
inline constexpr const char* passthroughOffLine =
    "krivka: for pictures inside tmux: tmux set -g allow-passthrough on";
inline constexpr const char* passthroughLastingLine =
    "krivka: to keep it on, put in ~/.tmux.conf: set -g allow-passthrough on";
inline constexpr const char* severalClientsLine =
    "krivka: no pictures: this tmux session is shown in several terminals";
