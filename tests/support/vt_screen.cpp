// A small terminal emulator that tests feed the output to.
#include "tests/support/vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Feed walks the output byte by byte through these states: printable characters reach the grid
// through Put, finished control sequences act through Csi, and the contents of string sequences
// are swallowed. The parser's state lives in members, so a sequence or a UTF-8 character may be
// split between two calls of Feed. Put, LineFeed and Csi share the cursor, the current colours and
// pendingWrap. Rows that leave the main screen go to the scrollback, which is read back
// separately. The cursor counts from 0 inside, while the reading methods take rows and columns
// from 1.
enum State { Ground, Escape, CsiState, StringState, StringEscape };

// The added ";" closes the last number, so "1;31" gives {1, 31}. An empty field counts as 0, and
// so an empty text gives {0}, not an empty list.
std::vector<int> Parameters(const std::string& text) {
    std::vector<int> values;
    std::string digits;
    for (char c : text + ";") {
        if (c == ';') {
            values.push_back(digits.empty() ? 0 : std::atoi(digits.c_str()));
            digits.clear();
        } else if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return values;
}

}  // namespace

VtScreen::VtScreen(int columns, int rows) : columns(columns), rows(rows) {
    grid = Blank();
}

void VtScreen::Resize(int newColumns, int newRows) {
    // savedMain is copied back into grid when the alternate screen is left, so it must have the
    // new dimensions too. It is empty until that screen is first entered, and then stays empty
    // here.
    for (Grid* kept : {&grid, &savedMain}) {
        if (kept->empty()) continue;
        kept->resize(static_cast<size_t>(newRows));
        for (std::vector<Cell>& line : *kept) line.resize(static_cast<size_t>(newColumns));
    }
    columns = newColumns;
    rows = newRows;
    column = std::min(column, columns - 1);
    row = std::min(row, rows - 1);
    savedColumn = std::min(savedColumn, columns - 1);
    savedRow = std::min(savedRow, rows - 1);
    pendingWrap = false;
}

VtScreen::Grid VtScreen::Blank() const {
    return Grid(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(columns)));
}

// Moves down without touching the column; the callers set it to 0 themselves. On the bottom row
// the cursor stays and the rows move up under it.
void VtScreen::LineFeed() {
    if (row + 1 < rows) {
        ++row;
    } else {
        if (!alternate) scrollback.push_back(grid.front());
        grid.erase(grid.begin());
        // One row out, one row in: the grid must keep exactly rows rows, since it is indexed by
        // the cursor without a check.
        grid.push_back(ErasedRow());
    }
}

void VtScreen::KeepInScrollback() {
    if (alternate) return;
    // The last row with anything on it. Blank rows below it are dropped but those between are
    // kept: with text in rows 0 and 2, three rows are pushed; a blank screen pushes none.
    int last = -1;
    for (int r = 0; r < rows; ++r)
        for (const Cell& cell : grid[r])
            if (cell.text != " " || cell.color != 0 || cell.background != 0) last = r;
    for (int r = 0; r <= last; ++r) scrollback.push_back(grid[r]);
}

// A character in the last column leaves the cursor there and only marks the wrap as due. At 80
// columns the 80th character does not move the cursor to the next row, the 81st does, so a full
// line followed by CR LF leaves no empty row after it.
void VtScreen::Put(const std::string& character) {
    if (pendingWrap) {
        column = 0;
        LineFeed();
        pendingWrap = false;
    }
    grid[row][column] = Cell{character, color, background};
    if (column + 1 < columns)
        ++column;
    else
        pendingWrap = true;
}

void VtScreen::Csi(const std::string& parameters, char final) {
    bool isPrivate = !parameters.empty() && parameters[0] == '?';
    std::vector<int> p = Parameters(isPrivate ? parameters.substr(1) : parameters);
    int first = p.empty() ? 0 : p[0];
    // A missing or zero count moves by one: ESC [ A and ESC [ 0 A both go up one row.
    int count = std::max(1, first);
    pendingWrap = false;
    if (isPrivate) {
        bool set = final == 'h';
        if (first == 25) cursorVisible = set;
        // Entering twice must not save again, or the alternate screen's cells would replace the
        // main screen kept in savedMain.
        if (first == 1049 && set && !alternate) {
            savedMain = grid;
            savedColumn = column;
            savedRow = row;
            grid = Blank();
            alternate = true;
        } else if (first == 1049 && !set && alternate) {
            grid = savedMain;
            column = savedColumn;
            row = savedRow;
            alternate = false;
        }
        return;
    }
    switch (final) {
        case 'A':
            row = std::max(0, row - count);
            break;
        case 'B':
            row = std::min(rows - 1, row + count);
            break;
        case 'C':
            column = std::min(columns - 1, column + count);
            break;
        case 'D':
            column = std::max(0, column - count);
            break;
        case 'H':
        case 'f':
            // Positions arrive counted from 1, with a missing or zero one taken as 1: "5;10" gives
            // row 4 and column 9, an empty sequence the top left, and "999;999" the bottom right
            // corner.
            row = std::clamp((p.size() > 0 && p[0] > 0 ? p[0] : 1) - 1, 0, rows - 1);
            column = std::clamp((p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1, 0, columns - 1);
            break;
        case 'J':
            // An erase of the whole screen from the home position keeps it in the scrollback.
            if (first == 2 || first == 3 || (first == 0 && row == 0 && column == 0))
                KeepInScrollback();
            // The cells are overwritten only after KeepInScrollback has copied them. The cursor
            // stays where it is.
            if (first == 2 || first == 3) {
                grid.assign(static_cast<size_t>(rows), ErasedRow());
            } else if (first == 0) {
                for (int c = column; c < columns; ++c) grid[row][c] = Erased();
                for (int r = row + 1; r < rows; ++r) grid[r] = ErasedRow();
            } else if (first == 1) {
                for (int r = 0; r < row; ++r) grid[r] = ErasedRow();
                for (int c = 0; c <= column; ++c) grid[row][c] = Erased();
            }
            break;
        case 'K':
            if (first == 2)
                grid[row] = ErasedRow();
            else if (first == 0)
                for (int c = column; c < columns; ++c) grid[row][c] = Erased();
            else if (first == 1)
                for (int c = 0; c <= column; ++c) grid[row][c] = Erased();
            break;
        case 'm':
            // Codes apply in order, so "0;97;40" clears both colours and then sets them. A bare
            // ESC [ m arrives as a single 0 and resets.
            for (int value : p) {
                if (value == 0) {
                    color = 0;
                    background = 0;
                } else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) {
                    color = value;
                } else if (value == 39) {
                    color = 0;
                } else if ((value >= 40 && value <= 47) || (value >= 100 && value <= 107)) {
                    background = value;
                } else if (value == 49) {
                    background = 0;
                }
            }
            break;
        default:
            break;
    }
}

void VtScreen::Feed(const std::string& bytes) {
    for (char ch : bytes) {
        // char may be signed, and then bytes from 0x80 up would compare as negative below.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (state) {
            case Ground:
                if (utf8Missing > 0 && (c & 0xC0) == 0x80) {
                    utf8 += ch;
                    if (--utf8Missing == 0) Put(utf8);
                } else if (c == 0x1b) {
                    state = Escape;
                } else if (c == '\r') {
                    column = 0;
                    pendingWrap = false;
                } else if (c == '\n') {
                    // The terminal's output processing turns a line feed into CR LF.
                    column = 0;
                    pendingWrap = false;
                    LineFeed();
                } else if (c == '\t') {
                    // To the next stop of eight, never past the last column.
                    if (!pendingWrap) column = std::min((column / 8 + 1) * 8, columns - 1);
                } else if (c == '\b') {
                    column = std::max(0, column - 1);
                    pendingWrap = false;
                } else if (c >= 0xC0) {
                    utf8 = std::string(1, ch);
                    // The lead byte tells how many bytes follow: C3 waits for one, E2 for two. Put
                    // gets the whole character as one cell once the last has come.
                    utf8Missing = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
                } else if (c >= 0x20 && c < 0x7f) {
                    Put(std::string(1, ch));
                }
                break;
            case Escape:
                if (c == '[') {
                    state = CsiState;
                    sequence.clear();
                } else if (c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X') {
                    // DCS, OSC, APC, PM and SOS: their contents, such as a Sixel picture, must not
                    // be drawn as text.
                    state = StringState;
                } else {
                    if (c == '7') {
                        savedColumn = column;
                        savedRow = row;
                    } else if (c == '8') {
                        column = savedColumn;
                        row = savedRow;
                    }
                    state = Ground;
                }
                break;
            case CsiState:
                // A byte in this range ends the sequence; digits, ";" and "?" fall below it and
                // are collected. For ESC [ 3 1 m, Csi gets "31" and 'm'.
                if (c >= 0x40 && c <= 0x7e) {
                    Csi(sequence, static_cast<char>(c));
                    state = Ground;
                } else {
                    sequence += ch;
                }
                break;
            case StringState:
                if (c == 0x1b)
                    state = StringEscape;
                else if (c == 0x07 || c == 0x18)
                    state = Ground;
                break;
            case StringEscape:
                // Only a backslash after ESC completes the terminator; after another byte the
                // string goes on.
                state = c == '\\' ? Ground : StringState;
                break;
        }
    }
}

std::string VtScreen::Row(int r) const {
    std::string text;
    for (const Cell& cell : grid[static_cast<size_t>(r - 1)]) text += cell.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int VtScreen::ColorAt(int c, int r) const {
    return grid[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)].color;
}

int VtScreen::BackgroundAt(int c, int r) const {
    return grid[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)].background;
}

// Resize leaves the scrollback alone, so each row here has the width it had when it left the
// screen.
std::string VtScreen::ScrollbackRow(int r) const {
    std::string text;
    for (const Cell& cell : scrollback[static_cast<size_t>(r - 1)]) text += cell.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string VtScreen::FirstColoredCell() const {
    // The scrollback is searched first, so a colour left there is reported before one on the
    // screen.
    for (const auto& [where, rowsOf] :
         {std::pair<const char*, const Grid*>{"scrollback", &scrollback}, {"screen", &grid}}) {
        for (size_t r = 0; r < rowsOf->size(); ++r) {
            const Row_& line = (*rowsOf)[r];
            for (size_t c = 0; c < line.size(); ++c) {
                if (line[c].color == 0 && line[c].background == 0) continue;
                return std::string(where) + " row " + std::to_string(r + 1) + ", column " +
                       std::to_string(c + 1) + ": " + std::to_string(line[c].color) + " on " +
                       std::to_string(line[c].background);
            }
        }
    }
    return "";
}

// Blank rows give empty lines, so a line's place in the text is its row on the screen.
std::string VtScreen::Dump() const {
    std::string text;
    for (int r = 1; r <= rows; ++r) text += Row(r) + "\n";
    return text;
}
