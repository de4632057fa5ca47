// The text console's state: where the cursor stands on its line, and the formulas typed.
#pragma once

#include <string>
#include <vector>

// What was written on the text screen after its drawing: bytes whose meaning does not depend
// on the terminal's width (texts, colours, line ends, the cursor sent to a cell), or a line taken
// at a prompt, which the line editor draws afresh at the width.
struct ScreenStep {
    bool takenLine = false;
    std::string bytes;    // the bytes, or the line taken
    int startColumn = 0;  // where the line taken starts, from 0
    bool drawn = false;   // the line editor drew it (not so an empty line with nothing typed)
};

struct ConsoleState {
    // The column the next character lands in, from 0: the line editor starts drawing there.
    int cursorColumn = 0;
    // What was written on the cursor's line before it (the prompt), for echoing the line again
    // after the program was stopped and continued.
    std::string lineSoFar;
    // Where the terminal takes escapes: everything the text screen shows since it was cleared,
    // as the bytes that drew it, the lines typed included. After a stop, whose restore erased
    // what stood below the cursor, the screen is drawn again from it, without reading anything
    // (help.txt) again.
    std::string screenSoFar;
    // The drawing of the text screen from its top (DrawTextScreen), and what was written after
    // it, for drawing the screen anew at another size of the terminal as it is drawn at that size.
    void (*drawScreen)() = nullptr;
    std::vector<ScreenStep> sinceDrawing;
    // The screen has been cleared once in colours: what the terminal showed before the program
    // is gone, and later clears erase the program's own screen in place.
    bool screenTaken = false;
    // Formulas typed in this run, for Up and Down; never written anywhere.
    std::vector<std::string> history;
};

extern ConsoleState consoleState;
