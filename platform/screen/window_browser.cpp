// The browser's page has no window of its own: the terminal on the page shows every graph, and
// a setting that names the window is reported and chosen as for auto.
#include "platform/screen/window_display.h"
#include "platform/screen/window_system.h"

bool MakeWindowSystem(std::string& whyNot) {
    whyNot = "the page opens no window of its own; its terminal shows the graph";
    return false;
}

// Never called: without a window the graph is never shown in one.
bool ShowGraphWindow(const char*) {
    return false;
}
bool PaintGraphWindow(const ScreenLayers&) {
    return false;
}
void HideGraphWindow() {}

WindowEvent NextWindowEvent(int) {
    return WindowEvent::Nothing;
}

void UseWindowLibraryForTests(const char*) {}
