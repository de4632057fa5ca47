// Failures of the X server the window is on, caught instead of ending the program: Xlib's own
// handlers of an X error and of a lost connection call exit().
#pragma once

#include <functional>
#include <string>

struct _XDisplay;

// Replaces Xlib's handlers, for the connection SDL made (display): an X error or the loss of
// the connection is noted, and whoever called Xlib gets control back. Xlib is reached in the
// library SDL loaded; where it has no exit handler of its own (libX11 before 1.7), the terminal
// is put back by the program's exit handler instead.
void CatchX11Failures(_XDisplay* display);

// True, with why (a clause), once the X server failed the window: nothing may be asked of that
// connection any more.
bool X11Failed(std::string& why);

// Runs calls into SDL, which reach Xlib. Where the connection is lost inside them, Xlib's
// handler comes back here instead of returning into Xlib, which would wait for ever on some
// paths (SDL waits for the window's mapping, say); false then, and the calls are left where they
// were, never to be made again. The calls may hold nothing that needs destroying.
bool CallX11(const std::function<void()>& calls);
