// The text console: colours, cursor, text out and the prompt lines in.
#include "platform/console/console.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_state.h"
#include "platform/files/shown_text.h"
#include "platform/input/keyboard.h"
#include "platform/input/line_editor.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/terminal.h"

ConsoleState consoleState;

namespace {

int& cursorColumn = consoleState.cursorColumn;
std::string& lineSoFar = consoleState.lineSoFar;
std::string& screenSoFar = consoleState.screenSoFar;
std::vector<std::string>& history = consoleState.history;

// Writes to the text screen, and keeps what was written for drawing the screen again.
void Show(std::string_view bytes) {
    WriteOutput(bytes);
    if (OutputUsesEscapes()) screenSoFar.append(bytes);
}

void Advance(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\r') {
            cursorColumn = 0;
            lineSoFar.clear();
        } else {
            if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++cursorColumn;
            lineSoFar.push_back(*c);
        }
    }
}

int WindowWidth() {
    WindowSize size;
    if (Terminal().GetWindowSize(size) && size.columns > 0) return size.columns;
    return 80;
}

void CopyLine(const std::string& line, char* buffer, int maxLength) {
    size_t length = std::min(line.size(), static_cast<size_t>(maxLength));
    std::memcpy(buffer, line.data(), length);
    buffer[length] = '\0';
}

// The screen once more as it stood, with the line being edited, as after a stop: the restore
// erased what stood below the cursor, and the shell wrote there.
void ShowScreenAgain(const LineEditor& editor, LineView& view) {
    WriteOutput(screenSoFar);
    view = LineView{};
    view.startColumn = cursorColumn;
    view.width = WindowWidth();
    WriteOutput(RedrawLine(editor, view));
}

// A line taken joins what the screen shows: drawn afresh, the cursor at its end.
void KeepTakenLine(const LineEditor& editor, int width) {
    LineView fresh;
    fresh.startColumn = cursorColumn;
    fresh.width = width;
    screenSoFar += RedrawLine(editor, fresh);
    screenSoFar += MoveToLineEnd(editor, fresh);
}

// The same for a terminal without escapes, by echo alone.
void EchoLineAgain(const LineEditor& editor, PlainView& view) {
    WriteOutput("\r");
    WriteOutput(lineSoFar);
    view = PlainView{};
    WriteOutput(EchoLine(editor, view));
}

bool EditLine(std::string& line, bool withHistory, int maxLength) {
    EnterRawMode();
    const bool draw = OutputUsesEscapes();
    LineEditor editor;
    StartEditing(editor, withHistory ? &history : nullptr, static_cast<size_t>(maxLength));
    LineView view;
    view.startColumn = cursorColumn;
    view.width = WindowWidth();
    // A terminal without escapes is shown the line by echo and backspaces; output that is no
    // terminal is not shown the typing at all.
    const bool echo = !draw && OutputIsTerminal();
    PlainView plain;
    // The keys of one read (a paste) are taken together: one bell for whatever was refused and
    // one drawing of the line, so that a paste costs what it holds.
    bool refused = false;
    bool changed = false;
    for (;;) {
        Key key;
        ReadEvent(key, -1);
        if (key.kind == KeyKind::Continued) {
            if (draw) ShowScreenAgain(editor, view);
            if (echo) EchoLineAgain(editor, plain);
            changed = false;
        } else if (key.kind != KeyKind::Reply) {
            const std::string text = editor.text;
            const size_t cursor = editor.cursor;
            EditOutcome outcome = ApplyEditKey(editor, key);
            refused |= editor.refused;
            const bool keyChanged = editor.text != text || editor.cursor != cursor;
            changed |= keyChanged;
            // The echo follows each key: it costs what the key changed.
            if (echo && keyChanged) WriteOutput(EchoLine(editor, plain));
            if (outcome != EditOutcome::Editing) {
                if (refused) WriteOutput("\a");
                if (draw && changed) WriteOutput(RedrawLine(editor, view));
                if (draw) WriteOutput(MoveToLineEnd(editor, view));
                if (draw) KeepTakenLine(editor, view.width);
                if (echo) WriteOutput(EchoToLineEnd(plain));
                WriteLineEnd();
                if (outcome == EditOutcome::EndOfInput) {
                    line.clear();
                    return false;
                }
                line = editor.text;
                if (withHistory && !line.empty() && (history.empty() || history.back() != line))
                    history.push_back(line);
                return true;
            }
        }
        if (EventWaiting()) continue;
        if (refused) WriteOutput("\a");
        if (draw && changed) WriteOutput(RedrawLine(editor, view));
        FlushOutput();
        refused = false;
        changed = false;
    }
}

}  // namespace

// The text screen is black, as the palette's colours assume: light grey and white text stay
// readable in a terminal with a light background too. Erasing fills with the background set.
void ClrScr() {
    screenSoFar.clear();
    if (OutputUsesColor()) Show(blackBackground);
    if (OutputUsesEscapes()) Show(clearScreen);
    cursorColumn = 0;
    lineSoFar.clear();
}

void TextColor(int color) {
    if (!OutputUsesColor()) return;
    Show(ColorOnBlack(color));
}

void GotoXY(int column, int row) {
    if (!OutputUsesEscapes()) return;
    Show(CursorTo(row, column));
    cursorColumn = column - 1;
    lineSoFar.clear();
}

void WriteText(const char* text) {
    Show(text);
    Advance(text);
}

void WriteInteger(long value) {
    WriteText(std::to_string(value).c_str());
}

void WriteLineEnd() {
    Show(OutputUsesEscapes() ? "\r\n" : "\n");
    cursorColumn = 0;
    lineSoFar.clear();
}

void WriteLine(const char* text) {
    WriteText(text);
    WriteLineEnd();
}

void TextWindowSize(int& columns, int& rows) {
    WindowSize size;
    const bool told = Terminal().GetWindowSize(size) && size.columns > 0 && size.rows > 0;
    columns = told ? size.columns : 80;
    rows = told ? size.rows : 25;
}

bool ReadLine(char* buffer, int maxLength, bool withHistory) {
    FlushOutput();
    std::string line;
    bool more;
    if (InputIsTerminal()) {
        more = EditLine(line, withHistory, maxLength);
        CopyLine(line, buffer, maxLength);
    } else {
        more = ReadInputLine(line);
        CopyLine(line, buffer, maxLength);
        // Shown after its prompt as if it had been typed, so that the output tells which picture
        // belongs to which line; a file's line must not send escape sequences to the terminal.
        WriteText(ShowableText(buffer).c_str());
        WriteLineEnd();
    }
    FlushOutput();
    return more;
}

bool ReadWholeNumber(int32_t& value, bool& isNumber) {
    char line[formulaLineBytes + 1];
    for (;;) {
        if (!ReadLine(line, formulaLineBytes, false)) return false;
        const char* c = line;
        while (*c == ' ' || *c == '\t') ++c;
        if (*c == '\0') continue;  // empty lines are skipped
        bool negative = *c == '-';
        if (*c == '+' || *c == '-') ++c;
        long long magnitude = 0;
        int digits = 0;
        while (*c >= '0' && *c <= '9') {
            if (magnitude <= 1LL << 32) magnitude = magnitude * 10 + (*c - '0');
            ++c;
            ++digits;
        }
        long long number = negative ? -magnitude : magnitude;
        isNumber = digits > 0 && (*c == '\0' || *c == ' ' || *c == '\t') && number >= INT32_MIN &&
                   number <= INT32_MAX;
        value = isNumber ? static_cast<int32_t>(number) : 0;
        return true;
    }
}
