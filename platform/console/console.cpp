// The text console: colours, cursor, text out and the prompt lines in.
#include "platform/console/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_state.h"
#include "platform/files/shown_text.h"
#include "platform/input/keyboard.h"
#include "platform/input/line_editor.h"
#include "platform/screen/display_setting.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/terminal.h"

ConsoleState consoleState;

namespace {

int& cursorColumn = consoleState.cursorColumn;
std::string& lineSoFar = consoleState.lineSoFar;
std::string& screenSoFar = consoleState.screenSoFar;
std::vector<std::string>& history = consoleState.history;
std::vector<ScreenStep>& sinceDrawing = consoleState.sinceDrawing;

// A window being dragged changes its size many times a second: the screen is drawn anew once
// the size has held this long.
constexpr int resizeSettleMs = 100;

// Tells the terminal the text screen as it stands, with the line being edited after it, in the
// terminal's own colours: erased in place and its text drawn again where it stood, for every
// way out.
void KeepTextScreenForTheEnd(std::string_view editedLine = {}) {
    std::string out(resetColors);
    out += WithoutColors(screenSoFar);
    out += WithoutColors(editedLine);
    SetTextScreenRestore(out);
}

// Writes to the text screen, and keeps what was written for drawing the screen again.
void Show(std::string_view bytes) {
    WriteOutput(bytes);
    // The graph in words leaves its text where it was read, in the terminal's own colours:
    // nothing is kept to be drawn again.
    if (!OutputUsesEscapes() || WordsDisplayNamed()) return;
    screenSoFar.append(bytes);
    KeepTextScreenForTheEnd();
    if (consoleState.drawScreen == nullptr) return;
    if (sinceDrawing.empty() || sinceDrawing.back().takenLine) sinceDrawing.emplace_back();
    sinceDrawing.back().bytes.append(bytes);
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

int TerminalWidth() {
    TerminalSize size;
    if (Terminal().GetTerminalSize(size) && size.columns > 0) return size.columns;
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
    view.width = TerminalWidth();
    WriteOutput(RedrawLine(editor, view));
}

// A line taken as the line editor leaves it at the width, the cursor at its end: drawn from its
// start (and the rest of its rows erased) where it was drawn at all, else only the cursor moved
// there (an empty line, nothing typed).
std::string TakenLine(const std::string& text, int startColumn, int width, bool drawn) {
    LineEditor editor;
    editor.text = text;
    editor.cursor = text.size();
    LineView fresh;
    fresh.startColumn = startColumn;
    fresh.width = width;
    std::string out = drawn ? RedrawLine(editor, fresh) : std::string();
    out += MoveToLineEnd(editor, fresh);
    return out;
}

// A line taken joins what the screen shows.
void KeepTakenLine(const std::string& text, int width, bool drawn) {
    screenSoFar += TakenLine(text, cursorColumn, width, drawn);
    KeepTextScreenForTheEnd();
    if (consoleState.drawScreen == nullptr) return;
    ScreenStep step;
    step.takenLine = true;
    step.bytes = text;
    step.startColumn = cursorColumn;
    step.drawn = drawn;
    sinceDrawing.push_back(step);
}

// The text screen drawn anew at the window's size, as its drawing draws it at that size, with
// what was written after it, the lines taken drawn afresh at the new width; then the line being
// edited. Whatever the terminal made of the old screen at the new size (a terminal that re-wraps
// its lines moves them, and the cursor with them) is cleared with it.
void DrawScreenAnew(const LineEditor& editor, LineView& view) {
    const int width = TerminalWidth();
    if (void (*const draw)() = consoleState.drawScreen) {
        const int column = cursorColumn;
        const std::string prompt = lineSoFar;
        std::vector<ScreenStep> steps;
        steps.swap(sinceDrawing);
        DrawTextScreen(draw);
        for (const ScreenStep& step : steps) {
            if (!step.takenLine) {
                Show(step.bytes);
                continue;
            }
            const std::string line = TakenLine(step.bytes, step.startColumn, width, step.drawn);
            WriteOutput(line);
            screenSoFar += line;
            sinceDrawing.push_back(step);
        }
        KeepTextScreenForTheEnd();
        // Where the prompt ends does not depend on the width: it is counted along its line.
        cursorColumn = column;
        lineSoFar = prompt;
    }
    view = LineView{};
    view.startColumn = cursorColumn;
    view.width = width;
    WriteOutput(RedrawLine(editor, view));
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
    // The graph in words is read by a screen reader: the line is echoed as typed, never drawn
    // again with cursor moves.
    const bool draw = OutputUsesEscapes() && !WordsDisplayNamed();
    LineEditor editor;
    StartEditing(editor, withHistory ? &history : nullptr, static_cast<size_t>(maxLength));
    LineView view;
    view.startColumn = cursorColumn;
    view.width = TerminalWidth();
    // A terminal without escapes is shown the line by echo and backspaces; output that is no
    // terminal is not shown the typing at all.
    const bool echo = !draw && OutputIsTerminal();
    PlainView plain;
    // Every way out draws the line as it stands after the screen.
    auto keepForTheEnd = [&] {
        if (draw)
            KeepTextScreenForTheEnd(
                TakenLine(editor.text, view.startColumn, view.width, !editor.text.empty()));
    };
    // The keys of one read (a paste) are taken together: one bell for whatever was refused and
    // one drawing of the line, so that a paste costs what it holds.
    bool refused = false;
    bool changed = false;
    bool drawn = false;  // the line was drawn, not only echoed by nothing (nothing typed)
    // The window changed its size: the screen is drawn anew at this time, unless it changes
    // again first; meanwhile the line is edited and not drawn. Negative: nothing due.
    long long redrawAt = -1;
    for (;;) {
        Key key;
        const int wait =
            redrawAt < 0 ? -1 : static_cast<int>(std::max(0LL, redrawAt - Terminal().NowMs()));
        if (!ReadEvent(key, wait)) {
            DrawScreenAnew(editor, view);
            drawn = true;
            keepForTheEnd();
            FlushOutput();
            redrawAt = -1;
            changed = false;
            continue;
        }
        if (key.kind == KeyKind::Continued) {
            if (draw) ShowScreenAgain(editor, view);
            if (echo) EchoLineAgain(editor, plain);
            drawn = true;
            changed = false;
        } else if (key.kind == KeyKind::Resized) {
            if (draw) redrawAt = Terminal().NowMs() + resizeSettleMs;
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
                if (redrawAt >= 0) {
                    DrawScreenAnew(editor, view);
                    drawn = true;
                    changed = false;
                }
                if (refused) WriteOutput("\a");
                drawn |= changed;
                if (draw && changed) WriteOutput(RedrawLine(editor, view));
                if (draw) WriteOutput(MoveToLineEnd(editor, view));
                if (draw) KeepTakenLine(editor.text, view.width, drawn);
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
        if (draw && changed && redrawAt < 0) {
            WriteOutput(RedrawLine(editor, view));
            drawn = true;
        }
        keepForTheEnd();
        FlushOutput();
        refused = false;
        changed = false;
    }
}

}  // namespace

// The text screen is black, as the palette's colours assume: light grey and white text stay
// readable in a terminal with a light background too. Erasing fills with the background set.
// What the terminal showed before the program is erased as a clear does, which tmux and VTE keep
// in their scrollback; the program's own screens are erased in place, so that no row in its
// colours reaches the scrollback, and on every way out its text is drawn again in the
// terminal's own colours (SetTextScreenRestore).
void ClrScr() {
    screenSoFar.clear();
    consoleState.drawScreen = nullptr;
    sinceDrawing.clear();
    if (OutputUsesEscapes()) {
        if (!consoleState.screenTaken) WriteOutput(std::string(resetColors) += clearScreen);
        consoleState.screenTaken = true;
        if (OutputUsesColor()) Show(blackBackground);
        Show(clearScreenInPlace);
    }
    cursorColumn = 0;
    lineSoFar.clear();
}

void DrawTextScreen(void (*draw)()) {
    draw();
    consoleState.drawScreen = draw;
    sinceDrawing.clear();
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

void TextScreenSize(int& columns, int& rows) {
    TerminalSize size;
    const bool told = Terminal().GetTerminalSize(size) && size.columns > 0 && size.rows > 0;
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
        WriteText(ShowableText(buffer, LocaleIsUtf8()).c_str());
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
