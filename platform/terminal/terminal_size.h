// The size of the terminal window in cells and, where the terminal tells it, in pixels.
#pragma once

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int xPixels = 0;  // 0 where the terminal does not say
    int yPixels = 0;
};
