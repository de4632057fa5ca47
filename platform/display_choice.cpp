#include <cstring>

#include "platform/display.h"

namespace {

bool chosen = false;
DisplayKind choice = DisplayKind::Plain;

}  // namespace

DisplayKind ChooseDisplay() {
    if (chosen) return choice;
    chosen = true;
    if (!OutputUsesEscapes()) {
        choice = DisplayKind::Plain;
    } else {
        choice = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    }
    return choice;
}

void CellSize(int& width, int& height) {
    width = 10;
    height = 20;
    WindowSize window;
    if (Terminal().GetWindowSize(window) && window.xPixels >= 2 * window.columns &&
        window.yPixels >= 4 * window.rows) {
        width = window.xPixels / window.columns;
        height = window.yPixels / window.rows;
    }
}

void ResetDisplayChoice() { chosen = false; }
