// Escape sequences meant for the terminal outside a multiplexer, wrapped so that the
// multiplexer hands them on untouched instead of taking them itself.
#pragma once

#include <string>
#include <string_view>

enum class Passthrough {
    None,    // the bytes go as they are
    Tmux,    // one DCS "tmux;" string with every ESC inside doubled
    Screen,  // GNU screen: DCS strings short enough for its string buffer
};

// GNU screen keeps a string of 768 bytes at most and silently wraps a longer one; the packets
// stay well below that.
inline constexpr size_t screenPacketBytes = 256;

// The bytes as the multiplexer passes them on to the terminal outside.
std::string Wrapped(Passthrough passthrough, std::string_view bytes);
// The same, appended to out.
void AppendWrapped(std::string& out, Passthrough passthrough, std::string_view bytes);

// Closes an escape string that was cut off somewhere inside a wrapped piece: the cancel that
// ends the picture for the terminal outside, then what ends the multiplexer's own string.
std::string CancelWrappedString(Passthrough passthrough);
