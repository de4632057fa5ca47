// The graph's own window, for KRIVKA_DISPLAY=window: one window for the run, shown with each
// graph and hidden when it closes. On POSIX systems it is drawn through SDL2, loaded at run time
// only when the window is asked for (window_posix.cpp); on Windows through the Win32 API and
// GDI (window_windows.cpp).
#pragma once

#include <string>

#include "platform/pictures/screen_layers.h"

// Loads what the window needs, connects to the display server and makes the window, hidden.
// False, with why not (a clause for a line on standard error), where that cannot be done or the
// window was lost since. Only the first call tries; later calls give its answer.
bool OpenWindowSystem(std::string& whyNot);

// Why the window was lost (a clause): its display server went away or failed it, or the window
// was destroyed from outside; "" while it was not. A lost window is never used again.
std::string WhyWindowLost();

// Shows the window with the title, in front, its old events dropped. False where the window is
// lost.
bool ShowGraphWindow(const char* title);
// Draws the screen in the window at the window's present size: enlarged by the largest whole
// factor that fits, or reduced at its shape where even factor 1 does not, centred on black.
// False where the window is lost.
bool PaintGraphWindow(const ScreenLayers& screen);
// Hides the window; what was pressed in it meanwhile is dropped.
void HideGraphWindow();

enum class WindowEvent {
    Nothing,  // nothing within the time
    Key,      // a key was pressed in the window
    Close,    // the window's close button, or the window manager asked it to close
    Repaint,  // the window changed size or was uncovered: it has to be painted again
    Lost,     // the window is lost (WhyWindowLost)
};

// The next event of the shown window, waiting at most timeoutMs (0: only what is there).
WindowEvent NextWindowEvent(int timeoutMs);

// For tests, which must see the program take the path of a missing library: the window is
// drawn by the library of that name in place of SDL2's ("" puts SDL2's back). A library once
// loaded stays. Where the window needs no library of its own, nothing changes.
void UseWindowLibraryForTests(const char* name);
