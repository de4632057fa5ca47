// The graphics screen's state: whether it is open, its result, the colour set, and the memory
// screen a test asked for. The pixels of the last screen are not in it: every InitGraph blanks
// them, and tests read them after the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GraphicsState {
    bool open = false;
    int16_t result = 0;
    std::string title;               // what the graphs are of (SetGraphTitle)
    std::vector<std::string> words;  // the graph open in words (SetGraphWords)
    int memoryWidth = 0;
    int memoryHeight = 0;
    bool onMemory = false;
    uint8_t color = 15;
};

extern GraphicsState graphicsState;
