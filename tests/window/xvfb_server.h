// An X server of the test's own: Xvfb on a display it picks itself, ended by its process id.
#pragma once

#include <string>

#include <sys/types.h>

struct XvfbServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};

// Starts Xvfb with one screen of width x height in 24-bit colour; false with why not. Xvfb
// itself chooses a free display and says which (-displayfd).
bool StartXvfb(XvfbServer& server, int width, int height, std::string& whyNot);
// Ends the server started, by its id, and waits for it.
void StopXvfb(XvfbServer& server);
