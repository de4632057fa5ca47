// The terminal multiplexer (tmux, GNU screen) the program may run inside and what it tells of the
// pane: whether it passes escape strings on to the terminal outside, where the pane lies in that
// terminal, and how many terminals show it. GNU screen's window is a pane too, one that starts at
// the terminal's first cell.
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

// What the multiplexer told of the pane the program runs in.
struct MultiplexerPane {
    bool passthrough = false;  // allow-passthrough is on (or all)
    bool focusEvents = false;  // tmux reports focus changes to the pane
    int left = 0;              // the pane's first cell in the terminal outside, from 0
    int top = 0;
    int clients = 0;      // terminals attached to the session
    bool nested = false;  // that terminal is itself a multiplexer
    // tmux draws Sixel pictures for the terminal attached: 3.4 and later where it knows that
    // terminal to show them (sixel among its features).
    bool drawsSixel = false;
    // The client attached (tmux's number for it): another one is another terminal, which may
    // show other pictures than the one that answered the probes.
    std::string client;
};

// The multiplexer the program runs in, and how escape strings meant for the terminal outside pass
// it (None: they do not, or there is no multiplexer), with what it told of the pane then.
struct MultiplexerPassage {
    Multiplexer multiplexer = Multiplexer::None;
    Passthrough passthrough = Passthrough::None;
    bool asked = false;  // tmux answered
    MultiplexerPane pane;
};

// Why a picture inside tmux gave way to text, where the user can change it: said at the end.
enum class TextBecause { Nothing, PassthroughOff, SeveralClients };
