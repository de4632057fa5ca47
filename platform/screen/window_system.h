// What the window's system files share with the rest of the window (window_system.cpp): the
// window made once per process, and its loss, which is for good.
#pragma once

#include <string>

// Makes the window, hidden, once per process (window_posix.cpp, window_windows.cpp,
// window_browser.cpp); false with why not.
bool MakeWindowSystem(std::string& whyNot);

// The window can no longer be used (its display server went away, or it was destroyed from
// outside): from now on nothing of its system is called again. The first reason is kept.
void LoseWindow(const std::string& why);
bool WindowIsLost();

// Forgets an attempt that failed, so that the next OpenWindowSystem tries again (for tests).
void ForgetFailedWindowSystem();
