// What a multiplexer makes of the bytes written to it: the strings it passes on to the terminal
// outside, taken out of their wrappers, and the rest, which it reads itself.
#pragma once

#include <string>

struct MultiplexerView {
    std::string own;       // everything the multiplexer reads itself
    std::string outside;   // what it passes on, unwrapped, in order
    bool complete = true;  // every wrapper was closed
};

// tmux: DCS "tmux;" strings whose doubled ESCs are one, ended by a lone ESC \.
MultiplexerView ThroughTmux(const std::string& written);
// GNU screen: every DCS string is passed on as it is, up to its ESC \.
MultiplexerView ThroughScreen(const std::string& written);

// The escape sequences that tmux or screen take as a title, a status line or a setting
// (APC, PM, OSC, screen's ESC k), as found in bytes; "" if none.
std::string TitleSequenceIn(const std::string& bytes);
