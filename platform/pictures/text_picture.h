// The graphics screen as characters: braille dots or ASCII line characters, with the texts of
// the screen written as real characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"

// A text drawn on the graphics screen, its upper-left pixel at x, y.
struct ScreenText {
    int x = 0;
    int y = 0;
    std::string text;
    uint8_t color = 0;
};

// Eight bytes a cell: the largest picture stays a few megabytes.
struct TextCell {
    char32_t glyph = U' ';  // one character
    uint8_t color = 0;      // 0: nothing lit
    bool isText = false;
    uint16_t colorsLit = 0;  // a bit for each colour lit under the cell
};

struct TextPicture {
    int columns = 0;
    int rows = 0;
    std::vector<TextCell> cells;  // row by row

    const TextCell& At(int column, int row) const { return cells[row * columns + column]; }
    TextCell& At(int column, int row) { return cells[row * columns + column]; }
};

enum class TextStyle { Braille, Ascii };

// The largest text picture, beyond what any screen shows legibly: a larger terminal gets the
// picture at this size and the rest of it stays blank, so that no terminal size, bogus or real,
// costs more than a few megabytes a graph.
constexpr int textPictureMaxColumns = 1000;
constexpr int textPictureMaxRows = 500;

// Appends the character in UTF-8.
void AppendGlyph(std::string& out, char32_t glyph);

// lines holds the screen's lines without its texts (lit, if given, where they may be); the texts
// are placed from the middle of the screen outwards at the cell of their upper-left pixel, moved
// by a cell off the lines they would cover, and left out rather than written over a line or
// another text. columns and rows are kept within textPictureMaxColumns and textPictureMaxRows.
TextPicture MakeTextPicture(const Framebuffer& lines, const std::vector<ScreenText>& texts,
                            int columns, int rows, TextStyle style, const RowSpans* lit = nullptr);

// Rows separated by "\n", without trailing blanks and without escape sequences.
std::string PlainText(const TextPicture& picture);

// The picture with cursor moves and colours, at column left and row top of a terminal (from 0),
// on black; without colours (colored false) in the terminal's own. The terminal's bottom-right
// cell is never written, so the terminal cannot scroll.
std::string TerminalText(const TextPicture& picture, int left, int top, int terminalColumns,
                         int terminalRows, bool colored = true);

// The largest picture of the screen's shape, in cells, that fits the terminal, for cells of the
// given pixel size, and at most textPictureMaxColumns by textPictureMaxRows.
void FitTextPicture(int screenWidth, int screenHeight, int terminalColumns, int terminalRows,
                    int cellWidth, int cellHeight, int& columns, int& rows);
