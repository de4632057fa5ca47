// The window opened once per process whatever draws it, and lost for good once its display
// server fails it.
#include "platform/screen/window_system.h"

#include "platform/screen/window_display.h"

namespace {

struct WindowSystem {
    bool tried = false;
    bool opened = false;
    std::string whyNot;
    bool lost = false;
    std::string whyLost;
};

WindowSystem windowSystem;

}  // namespace

bool OpenWindowSystem(std::string& whyNot) {
    // The attempt is marked before it runs, so a failure is remembered too: later calls give the
    // same reason without reaching MakeWindowSystem, until ForgetFailedWindowSystem clears it.
    if (!windowSystem.tried) {
        windowSystem.tried = true;
        windowSystem.opened = MakeWindowSystem(windowSystem.whyNot);
    }
    // A loss outranks the result of the opening, so a window that opened and was then lost gives
    // whyLost and false.
    whyNot = windowSystem.lost ? windowSystem.whyLost : windowSystem.whyNot;
    return windowSystem.opened && !windowSystem.lost;
}

void LoseWindow(const std::string& why) {
    if (windowSystem.lost) return;
    windowSystem.lost = true;
    windowSystem.whyLost = why;
}

bool WindowIsLost() {
    return windowSystem.lost;
}

std::string WhyWindowLost() {
    return windowSystem.lost ? windowSystem.whyLost : std::string();
}

void ForgetFailedWindowSystem() {
    // A window that opened keeps its state even once lost.
    if (windowSystem.opened) return;
    windowSystem.tried = false;
    windowSystem.whyNot.clear();
}
