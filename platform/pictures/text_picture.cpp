// The graphics screen as braille or ASCII characters, and those as text or terminal bytes.
#include "platform/pictures/text_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal/escapes.h"

#include "platform/pictures/font8x8.h"
#include "platform/pictures/label_choice.h"

namespace {

constexpr uint8_t frameColor = 7;

uint8_t Brighter(uint8_t a, uint8_t b) {
    return Brightness(b) > Brightness(a) ? b : a;
}

void FillBraille(const Framebuffer& lines, const RowSpans* lit, TextPicture& picture) {
    // Dot bits of a braille cell, by dot row and column.
    static const int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    Framebuffer dots = ResampleKeepingLines(lines, picture.columns * 2, picture.rows * 4, lit);
    for (int row = 0; row < picture.rows; ++row) {
        for (int column = 0; column < picture.columns; ++column) {
            int pattern = 0;
            uint8_t color = 0;
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    uint8_t c = dots.At(column * 2 + dx, row * 4 + dy);
                    if (c == 0) continue;
                    pattern |= bit[dy][dx];
                    color = Brighter(color, c);
                }
            }
            TextCell& cell = picture.At(column, row);
            cell.color = color;
            if (pattern != 0) cell.glyph = static_cast<char32_t>(0x2800 + pattern);
        }
    }
}

// What the lit pixels under an ASCII cell tell of its shape, gathered in one pass over them.
struct CellShape {
    uint8_t color = 0;      // the brightest
    bool across = false;    // a pixel row of it lit at least half across, two pixels or more
    bool twoInRow = false;  // a pixel row of it with two lit pixels or more
    int left = 0, right = -1, upper = 0, lower = -1;  // the box around them
};

// A cell of the frame shows its shape: a horizontal line, a vertical one, or where they meet
// (the ticks, the origin) a cross. Everything else lit is the curve. columnLit holds the lit
// pixels of each pixel column of the cell's row of cells.
char AsciiGlyph(const CellShape& shape, const int* columnLit, int x0, int x1, int height) {
    if (shape.color != frameColor) return '*';
    const int width = x1 - x0 + 1;
    bool down = false, twoInColumn = false;
    for (int x = x0; x <= x1; ++x) {
        down |= columnLit[x] * 2 >= height && columnLit[x] > 1;
        twoInColumn |= columnLit[x] > 1;
    }
    // A short stroke across the line is a tick.
    const bool crossing = shape.across ? twoInColumn : down && shape.twoInRow;
    if ((shape.across && down) || crossing) return '+';
    if (shape.across) return '-';
    if (down) return '|';
    // A stub, such as the end of a tick: its longer side tells its direction. Stubs shorter
    // than half the cell both ways (the ends of ticks reaching into a cell) are noise at this
    // size.
    const int spanX = shape.right - shape.left;
    const int spanY = shape.lower - shape.upper;
    if ((spanX + 1) * 2 < width && (spanY + 1) * 2 < height) return ' ';
    if (spanX > spanY) return '-';
    if (spanY > spanX) return '|';
    return '.';
}

// Each lit pixel is visited once, adding to the cells it falls under (lit, if given, tells where
// to look); the shapes of the frame's cells follow from the counts.
void FillAscii(const Framebuffer& lines, const RowSpans* lit, TextPicture& picture) {
    const int columns = picture.columns;
    // The pixel columns of each cell column, and the cell columns each pixel column falls under:
    // a contiguous range, as the covered spans only grow with the cell.
    std::vector<int> cellLeft(columns), cellRight(columns);
    std::vector<int> firstCell(lines.width, columns), lastCell(lines.width, -1);
    for (int column = 0; column < columns; ++column) {
        CoveredSpan(column, columns, lines.width, cellLeft[column], cellRight[column]);
        for (int x = cellLeft[column]; x <= cellRight[column]; ++x) {
            firstCell[x] = std::min(firstCell[x], column);
            lastCell[x] = std::max(lastCell[x], column);
        }
    }
    const bool spansKnown = SpansFit(lit, lines);
    std::vector<CellShape> shapes(columns);
    std::vector<int> rowLit(columns);  // of the pixel row, for the cells in touched
    std::vector<int> touched;
    touched.reserve(columns);
    std::vector<int> columnLit(lines.width);
    for (int row = 0; row < picture.rows; ++row) {
        int y0, y1;
        CoveredSpan(row, picture.rows, lines.height, y0, y1);
        std::fill(shapes.begin(), shapes.end(), CellShape{});
        std::fill(columnLit.begin(), columnLit.end(), 0);
        for (int y = y0; y <= y1; ++y) {
            int begin = 0, end = lines.width;
            if (spansKnown) {
                begin = std::max(lit->first[y], 0);
                end = std::min(lit->last[y] + 1, lines.width);
            }
            touched.clear();
            ForEachLitPixel(lines, y, begin, end, [&](int x, uint8_t c) {
                ++columnLit[x];
                for (int column = firstCell[x]; column <= lastCell[x]; ++column) {
                    CellShape& shape = shapes[column];
                    if (shape.right < 0) {
                        shape.left = shape.right = x;
                        shape.upper = shape.lower = y;
                    } else {
                        shape.left = std::min(shape.left, x);
                        shape.right = std::max(shape.right, x);
                        shape.lower = y;
                    }
                    shape.color = Brighter(shape.color, c);
                    if (rowLit[column]++ == 0) touched.push_back(column);
                }
            });
            for (const int column : touched) {
                const int count = rowLit[column];
                CellShape& shape = shapes[column];
                shape.across |= count * 2 >= cellRight[column] - cellLeft[column] + 1 && count > 1;
                shape.twoInRow |= count > 1;
                rowLit[column] = 0;
            }
        }
        for (int column = 0; column < columns; ++column) {
            const CellShape& shape = shapes[column];
            if (shape.color == 0) continue;
            TextCell& cell = picture.At(column, row);
            cell.color = shape.color;
            cell.glyph = static_cast<char32_t>(AsciiGlyph(shape, columnLit.data(), cellLeft[column],
                                                          cellRight[column], y1 - y0 + 1));
        }
    }
}

// Whether a text of length cells fits at column, row: on cells where nothing is lit, clear of the
// texts placed with a blank cell on either side.
bool Fits(const TextPicture& picture, const std::vector<LabelBox>& placed, int column, int row,
          int length) {
    if (row < 0 || row >= picture.rows || column < 0 || column + length > picture.columns) {
        return false;
    }
    for (int c = column; c < column + length; ++c) {
        if (picture.At(c, row).color != 0) return false;
    }
    return ClearOfLabels(placed, LabelBox{column, row, length, 1}, 1);
}

void PlaceText(const ScreenText& text, int screenWidth, int screenHeight,
               std::vector<LabelBox>& placed, TextPicture& picture) {
    const int length = static_cast<int>(text.text.size());
    if (length == 0 || length > picture.columns) return;
    int column = ScaledLabelPlace(text.x, picture.columns, screenWidth);
    int row = ScaledLabelPlace(text.y, picture.rows, screenHeight);
    // A label half beyond the edge is moved in whole: cut, "-20.0" would read "0.0".
    column = std::clamp(column, 0, picture.columns - length);
    row = std::clamp(row, 0, picture.rows - 1);
    // A cell holds either a line or a character, and the lines are what the graph is about: as
    // the curve is drawn over the labels on the pixel screen, no text ever hides a line. One
    // that would is moved a cell aside or down, where it still stands by its tick, or a second
    // row down, where labels crowded on one row find room; failing all, it is left out.
    struct Place {
        int dx, dy;
    };
    static const Place places[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {1, 1}, {-1, 1}, {0, 2}};
    for (const Place& place : places) {
        const int c = column + place.dx;
        const int r = row + place.dy;
        if (!Fits(picture, placed, c, r, length)) continue;
        placed.push_back(LabelBox{c, r, length, 1});
        for (int i = 0; i < length; ++i) {
            TextCell& cell = picture.At(c + i, r);
            const char ch = text.text[i];
            cell.glyph = static_cast<char32_t>(ch >= 32 && ch < 127 ? ch : '?');
            cell.color = text.color;
            cell.isText = true;
        }
        return;
    }
}

}  // namespace

void AppendGlyph(std::string& out, char32_t glyph) {
    if (glyph < 0x80) {
        out += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        out += static_cast<char>(0xC0 | (glyph >> 6));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else if (glyph < 0x10000) {
        out += static_cast<char>(0xE0 | (glyph >> 12));
        out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (glyph >> 18));
        out += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

TextPicture MakeTextPicture(const Framebuffer& lines, const std::vector<ScreenText>& texts,
                            int columns, int rows, TextStyle style, const RowSpans* lit) {
    TextPicture picture;
    picture.columns = std::clamp(columns, 1, textPictureMaxColumns);
    picture.rows = std::clamp(rows, 1, textPictureMaxRows);
    picture.cells.assign(static_cast<size_t>(picture.columns) * picture.rows, TextCell{});
    if (lines.width <= 0 || lines.height <= 0) return picture;
    if (style == TextStyle::Braille) {
        FillBraille(lines, lit, picture);
    } else {
        FillAscii(lines, lit, picture);
    }
    // The texts are placed from the middle of the screen outwards: where the axes cross, labels
    // crowd and the origin's 0 has a single free cell by its point, and the first ticks' labels
    // tell the scale; further out there is room to move.
    std::vector<const ScreenText*> order;
    for (const ScreenText& text : texts) order.push_back(&text);
    const auto offMiddle = [&](const ScreenText* text) {
        const long long dx =
            2LL * text->x + fontWidth * static_cast<long long>(text->text.size()) - lines.width;
        const long long dy = 2LL * text->y + fontHeight - lines.height;
        return dx * dx + dy * dy;
    };
    std::stable_sort(order.begin(), order.end(), [&](const ScreenText* a, const ScreenText* b) {
        return offMiddle(a) < offMiddle(b);
    });
    std::vector<LabelBox> placed;
    for (const ScreenText* text : order) {
        PlaceText(*text, lines.width, lines.height, placed, picture);
    }
    return picture;
}

std::string PlainText(const TextPicture& picture) {
    std::string out;
    for (int row = 0; row < picture.rows; ++row) {
        std::string line;
        size_t used = 0;
        for (int column = 0; column < picture.columns; ++column) {
            const char32_t glyph = picture.At(column, row).glyph;
            AppendGlyph(line, glyph);
            if (glyph != U' ') used = line.size();
        }
        line.resize(used);
        out += line;
        out += '\n';
    }
    return out;
}

std::string TerminalText(const TextPicture& picture, int left, int top, int terminalColumns,
                         int terminalRows, bool colored) {
    std::string out;
    if (colored) out += resetOnBlack;
    int current = -1;
    for (int row = 0; row < picture.rows; ++row) {
        const int y = top + row;
        if (y < 0 || y >= terminalRows) continue;
        AppendCursorTo(out, y + 1, left + 1);
        for (int column = 0; column < picture.columns; ++column) {
            const int x = left + column;
            if (x >= terminalColumns || (x == terminalColumns - 1 && y == terminalRows - 1)) break;
            const TextCell& cell = picture.At(column, row);
            if (colored && cell.color != 0 && cell.color != current) {
                AppendForeground(out, cell.color);
                current = cell.color;
            }
            AppendGlyph(out, cell.glyph);
        }
    }
    if (colored) out += resetColors;
    return out;
}

void FitTextPicture(int screenWidth, int screenHeight, int terminalColumns, int terminalRows,
                    int cellWidth, int cellHeight, int& columns, int& rows) {
    cellWidth = std::max(cellWidth, 1);
    cellHeight = std::max(cellHeight, 1);
    terminalColumns = std::min(terminalColumns, textPictureMaxColumns);
    terminalRows = std::min(terminalRows, textPictureMaxRows);
    rows = terminalRows;
    columns = static_cast<int>(std::lround(static_cast<double>(rows) * cellHeight * screenWidth /
                                           (static_cast<double>(screenHeight) * cellWidth)));
    if (columns > terminalColumns) {
        columns = terminalColumns;
        rows =
            static_cast<int>(std::lround(static_cast<double>(columns) * cellWidth * screenHeight /
                                         (static_cast<double>(screenWidth) * cellHeight)));
    }
    columns = std::clamp(columns, 1, std::max(terminalColumns, 1));
    rows = std::clamp(rows, 1, std::max(terminalRows, 1));
}
