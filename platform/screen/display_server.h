// Whether the display server a variable names answers, asked in the server's own protocol
// before any library connects to it: a library's connect waits without limit on a server that
// takes the connection and never answers.
#pragma once

#include <string>

// How long a display server may take to answer.
inline constexpr int displayServerWaitMs = 1000;

// variable is "DISPLAY" (X11: the connection set-up) or "WAYLAND_DISPLAY" (a round trip), value
// its value. True where the server answered within timeoutMs, or where the value names it in a
// way this check does not follow (the library then tries it itself); false, with why not (a
// clause), where nothing listens there or nothing came back in time. Where it answered, the
// connection is held open (held; -1 where there is none) for the caller to close once the
// library has connected: an X server that has no other client resets as its last one leaves,
// and refuses connections meanwhile.
bool DisplayServerAnswers(const std::string& variable, const std::string& value, int timeoutMs,
                          std::string& whyNot, int& held);
