// Tests of the text pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pictures/text_picture.h"
#include "tests/support/drawn_graph.h"

namespace {

std::string RowText(const TextPicture& picture, int row) {
    std::string text;
    for (int column = 0; column < picture.columns; ++column) {
        AppendGlyph(text, picture.At(column, row).glyph);
    }
    return text;
}

TEST(TextPicture, BrailleDotsFollowThePixels) {
    // 4x8 pixels onto 2x2 cells: each pixel is one dot.
    Framebuffer lines = MakeFramebuffer(4, 8);
    lines.Set(0, 0, 7);  // dot 1 of the first cell
    lines.Set(3, 7, 7);  // dot 8 of the last cell
    lines.Set(2, 0, 7);  // dots 1 and 4 of the second cell
    lines.Set(3, 0, 7);
    const TextPicture picture = MakeTextPicture(lines, {}, 2, 2, TextStyle::Braille);
    EXPECT_EQ(picture.At(0, 0).glyph, U'\u2801');
    EXPECT_EQ(picture.At(1, 0).glyph, U'\u2809');
    EXPECT_EQ(picture.At(0, 1).glyph, U' ');
    EXPECT_EQ(picture.At(1, 1).glyph, U'\u2880');
    EXPECT_EQ(RowText(picture, 0), "\u2801\u2809");
    EXPECT_EQ(picture.At(1, 1).color, 7);
}

TEST(TextPicture, ThinLinesSurviveReduction) {
    Framebuffer lines = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) lines.Set(x, 241, 7);
    for (int y = 0; y < 480; ++y) lines.Set(333, y, 15);
    for (TextStyle style : {TextStyle::Braille, TextStyle::Ascii}) {
        const TextPicture picture = MakeTextPicture(lines, {}, 67, 25, style);
        int litAcross = 0, litDown = 0;
        for (int column = 0; column < 67; ++column) litAcross += picture.At(column, 12).color != 0;
        for (int row = 0; row < 25; ++row) litDown += picture.At(34, row).color == 15;
        EXPECT_EQ(litAcross, 67);
        EXPECT_EQ(litDown, 25);
    }
}

TEST(TextPicture, AsciiShowsTheShapeOfTheFrame) {
    Framebuffer lines = MakeFramebuffer(80, 60);
    for (int x = 0; x < 80; ++x) lines.Set(x, 30, 7);
    for (int y = 0; y < 60; ++y) lines.Set(40, y, 7);
    for (int y = 10; y <= 29; ++y) lines.Set(10, y, 7);  // a stroke down
    lines.Set(70, 45, 7);                                // a speck, no shape at this size
    lines.Set(60, 5, 15);
    const TextPicture picture = MakeTextPicture(lines, {}, 8, 6, TextStyle::Ascii);
    EXPECT_EQ(RowText(picture, 3), "----+---");
    EXPECT_EQ(picture.At(4, 0).glyph, U'|');
    EXPECT_EQ(picture.At(1, 2).glyph, U'|');
    EXPECT_EQ(picture.At(7, 4).glyph, U' ');
    EXPECT_EQ(picture.At(6, 0).glyph, U'*');
}

// Where a cell's pixels do not divide evenly, the pixel on the border of two cells is under
// both, and each shows it.
TEST(TextPicture, AsciiCellsShareThePixelsOnTheirBorder) {
    // 10x6 pixels onto 3x2 cells: the cells cover the pixel columns 0-3, 3-6 and 6-9.
    Framebuffer lines = MakeFramebuffer(10, 6);
    for (int y = 0; y < 6; ++y) lines.Set(3, y, 7);
    const TextPicture picture = MakeTextPicture(lines, {}, 3, 2, TextStyle::Ascii);
    EXPECT_EQ(RowText(picture, 0), "|| ");
    EXPECT_EQ(RowText(picture, 1), "|| ");
}

// The rows' lit spans that the screen keeps only spare the looking: the pictures are the same
// without them, at sizes whose cells divide the screen evenly and at sizes whose cells do not.
TEST(TextPicture, TheLitSpansChangeNothing) {
    for (const char* formulaText : {"sin(x)*x", "tan(x)", "1/x"}) {
        const DrawnGraph graph = DrawGraph(formulaText, 16);
        RowSpans spans;
        spans.first.assign(graph.lines.height, graph.lines.width);
        spans.last.assign(graph.lines.height, -1);
        for (int y = 0; y < graph.lines.height; ++y) {
            for (int x = 0; x < graph.lines.width; ++x) {
                if (graph.lines.At(x, y) == 0) continue;
                spans.first[y] = std::min(spans.first[y], x);
                spans.last[y] = std::max(spans.last[y], x);
            }
        }
        const int sizes[][2] = {{80, 24}, {67, 25}, {33, 12}, {100, 37}, {700, 500}};
        for (TextStyle style : {TextStyle::Braille, TextStyle::Ascii}) {
            for (const auto& size : sizes) {
                SCOPED_TRACE(std::string(formulaText) + " at " + std::to_string(size[0]) + "x" +
                             std::to_string(size[1]));
                const TextPicture whole =
                    MakeTextPicture(graph.lines, graph.texts, size[0], size[1], style);
                const TextPicture spared =
                    MakeTextPicture(graph.lines, graph.texts, size[0], size[1], style, &spans);
                EXPECT_EQ(PlainText(spared), PlainText(whole));
                EXPECT_EQ(TerminalText(spared, 0, 0, 1000, 1000),
                          TerminalText(whole, 0, 0, 1000, 1000));
            }
        }
    }
}

TEST(TextPicture, TextsAreCharactersAndNeverOverwriteEachOther) {
    const Framebuffer lines = MakeFramebuffer(640, 480);
    const std::vector<ScreenText> texts = {
        {100, 100, "first", 7}, {100, 100, "second", 7}, {108, 100, "third", 7}};
    const TextPicture picture = MakeTextPicture(lines, texts, 80, 24, TextStyle::Braille);
    std::string all;
    for (int row = 0; row < picture.rows; ++row) all += RowText(picture, row) + "\n";
    // Each found a place of its own, whole.
    for (const char* word : {"first", "second", "third"}) {
        EXPECT_NE(all.find(std::string(" ") + word + " "), std::string::npos) << word << "\n"
                                                                              << all;
    }
    int textCells = 0;
    for (const TextCell& cell : picture.cells) textCells += cell.isText;
    EXPECT_EQ(textCells, 16) << all;
}

TEST(TextPicture, TextsMoveOffTheFrameAndInsideTheEdges) {
    Framebuffer lines = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) lines.Set(x, 240, 7);
    const std::vector<ScreenText> texts = {{-20, 246, "-20.0", 7}, {620, 246, "20.0", 7}};
    // Row 12 of 24 holds the axis; the labels go below it, whole, inside the picture.
    const TextPicture picture = MakeTextPicture(lines, texts, 80, 24, TextStyle::Ascii);
    const std::string below = RowText(picture, 13);
    EXPECT_EQ(below.rfind("-20.0", 0), 0u) << below;
    EXPECT_EQ(below.substr(76), "20.0") << below;
    EXPECT_EQ(RowText(picture, 12), std::string(80, '-'));
}

// The curve and the frame show wherever they pass, as they do in the pixel pictures: a text
// only takes cells where nothing is lit. Steep curves run through the labels' places by the
// axes at 80x24 (64x24 braille cells, 80x24 characters in a pipe).
TEST(TextPicture, NoTextHidesALine) {
    struct Size {
        TextStyle style;
        int columns, rows;
    };
    const Size sizes[] = {{TextStyle::Braille, 64, 24},
                          {TextStyle::Braille, 67, 25},
                          {TextStyle::Ascii, 80, 24},
                          {TextStyle::Braille, 33, 12}};
    for (const char* formulaText : {"e^x", "P*x", "sin(x)", "x^2-3*x", "1/x", "tan(x)"}) {
        const DrawnGraph graph = DrawGraph(formulaText, 16);
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(formulaText) + " at " + std::to_string(size.columns) + "x" +
                         std::to_string(size.rows));
            const TextPicture lines =
                MakeTextPicture(graph.lines, {}, size.columns, size.rows, size.style);
            const TextPicture picture =
                MakeTextPicture(graph.lines, graph.texts, size.columns, size.rows, size.style);
            int hidden = 0, texts = 0;
            for (size_t i = 0; i < picture.cells.size(); ++i) {
                texts += picture.cells[i].isText;
                if (lines.cells[i].color == 0) continue;
                hidden += picture.cells[i].glyph != lines.cells[i].glyph ||
                          picture.cells[i].color != lines.cells[i].color;
            }
            EXPECT_EQ(hidden, 0);
            // Labels are still there where there is room: not a picture without texts.
            EXPECT_GT(texts, 10);
        }
    }
}

// The origin's 0 stands right of the vertical axis and below the horizontal one, in the cell
// of its upper-left pixel, wherever the curve leaves that cell free; the tick labels nearby
// give way to it.
TEST(TextPicture, TheOriginsZeroHasItsCellWhereTheCurveLeavesItFree) {
    struct Case {
        const char* formula;
        bool cellFree;
    };
    const Case cases[] = {
        {"sin(x)", true}, {"1/x", true}, {"tan(x)", true}, {"e^x", true}, {"x^2-3*x", false}};
    // At 64x24 the axes are column 32 and row 12; "0" at 326, 246 falls into column 32 of the
    // axis row, so its cell is the next one clear of both lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const DrawnGraph graph = DrawGraph(c.formula, 16);
        const TextPicture picture =
            MakeTextPicture(graph.lines, graph.texts, 64, 24, TextStyle::Braille);
        const TextCell& zero = picture.At(33, 13);
        if (c.cellFree) {
            EXPECT_TRUE(zero.isText);
            EXPECT_EQ(zero.glyph, U'0');
            EXPECT_FALSE(picture.At(34, 13).isText);  // read as 0 alone
        } else {
            // The curve passes through the origin there, and keeps its cell.
            EXPECT_FALSE(zero.isText);
            EXPECT_EQ(zero.color, 15);
        }
    }
}

TEST(FitTextPicture, KeepsTheScreensShapeForTheCells) {
    struct Case {
        int terminalColumns, terminalRows, cellWidth, cellHeight;
        int columns, rows;
    };
    const Case cases[] = {
        {80, 25, 10, 20, 67, 25},   // rows decide
        {80, 50, 10, 20, 80, 30},   // columns decide
        {80, 25, 9, 20, 74, 25},    // cells the terminal reported
        {200, 25, 10, 10, 33, 25},  // square cells
    };
    for (const Case& c : cases) {
        int columns = 0, rows = 0;
        FitTextPicture(640, 480, c.terminalColumns, c.terminalRows, c.cellWidth, c.cellHeight,
                       columns, rows);
        EXPECT_EQ(columns, c.columns) << c.terminalColumns << "x" << c.terminalRows;
        EXPECT_EQ(rows, c.rows) << c.terminalColumns << "x" << c.terminalRows;
    }
}

TEST(FitTextPicture, StopsAtTheLargestPicture) {
    struct Case {
        int terminalColumns, terminalRows, cellWidth, cellHeight;
        int columns, rows;
    };
    const Case cases[] = {
        {1000, 500, 10, 20, 1000, 375},        // the largest picture of the usual cells
        {2000, 2000, 10, 20, 1000, 375},       // columns decide, at the cap
        {65535, 65535, 10, 20, 1000, 375},     // the largest window a terminal can report
        {65535, 65535, 10, 10, 667, 500},      // square cells: rows decide, at the cap
        {65535, 300, 10, 20, 800, 300},        // only one side beyond the cap
        {1000000, 1000000, 1, 1000, 1000, 1},  // a cell of bogus shape
    };
    for (const Case& c : cases) {
        int columns = 0, rows = 0;
        FitTextPicture(640, 480, c.terminalColumns, c.terminalRows, c.cellWidth, c.cellHeight,
                       columns, rows);
        EXPECT_EQ(columns, c.columns) << c.terminalColumns << "x" << c.terminalRows;
        EXPECT_EQ(rows, c.rows) << c.terminalColumns << "x" << c.terminalRows;
    }
}

TEST(TextPicture, NeverHoldsMoreThanTheLargestPicture) {
    Framebuffer lines = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) lines.Set(x, 240, 7);
    for (TextStyle style : {TextStyle::Braille, TextStyle::Ascii}) {
        const TextPicture picture = MakeTextPicture(lines, {}, 65535, 65535, style);
        EXPECT_EQ(picture.columns, textPictureMaxColumns);
        EXPECT_EQ(picture.rows, textPictureMaxRows);
        EXPECT_EQ(picture.cells.size(), size_t{textPictureMaxColumns} * textPictureMaxRows);
        // Still the whole screen: the axis runs from edge to edge of the picture.
        EXPECT_EQ(picture.At(0, 250).color, 7);
        EXPECT_EQ(picture.At(textPictureMaxColumns - 1, 250).color, 7);
    }
    // A cell is small enough that the largest picture stays a few megabytes.
    EXPECT_LE(sizeof(TextCell), 8u);
}

}  // namespace
