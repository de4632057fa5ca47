// The editor of the formula line: keys change the text, and the line is redrawn in one write.
#pragma once

#include <string>
#include <vector>

#include "platform/input/input_decoder.h"

struct LineEditor {
    std::string text;
    size_t cursor = 0;     // byte offset, always at the start of a character
    size_t maxBytes = 80;  // a character that would not fit is refused
    std::vector<std::string>* history = nullptr;
    size_t historyIndex = 0;  // history->size() stands for the line being typed
    std::string draft;        // the line being typed while an older one is shown
    bool refused = false;     // the last key was refused: ring the bell
};

enum class EditOutcome { Editing, Accepted, EndOfInput };

void StartEditing(LineEditor& editor, std::vector<std::string>* history, size_t maxBytes);
EditOutcome ApplyEditKey(LineEditor& editor, const Key& key);

// Where the line stands on the screen: its first column (from 0), the terminal's width, the row of
// the cursor and the number of rows the last drawing took, both counted from the line's first row.
struct LineView {
    int startColumn = 0;
    int width = 80;
    int cursorRow = 0;
    int rows = 1;
};

// The bytes that redraw the line and put the cursor in place; updates the view.
std::string RedrawLine(const LineEditor& editor, LineView& view);
// The bytes that move the cursor from its place to the end of the line.
std::string MoveToLineEnd(const LineEditor& editor, LineView& view);

// What a terminal without escape sequences shows of the line: the text written since the line
// began, and the cursor as a byte offset into it.
struct PlainView {
    std::string shown;
    size_t cursor = 0;
};

// The bytes that bring such a terminal from what it shows to the line, in printable characters,
// blanks and backspaces alone: typing echoes the character, Backspace at the end is "\b \b".
// Updates the view.
std::string EchoLine(const LineEditor& editor, PlainView& view);
// The bytes that move the cursor of such a terminal to the end of the line.
std::string EchoToLineEnd(PlainView& view);

// Number of characters in UTF-8 text.
int CharacterCount(const std::string& text, size_t end);
