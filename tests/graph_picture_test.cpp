// The graph as the user sees it: the pictures of sin(x) at the starting zoom in a terminal and
// in a pipe, compared with pictures that a person has looked at (tests/expected). Run with
// KRIVKA_UPDATE_EXPECTED=1 to write them anew, then look at them before committing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pictures/font8x8.h"
#include "platform/pictures/text_picture.h"
#include "platform/screen/graphics.h"
#include "plot/plot.h"
#include "tests/support/drawn_graph.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/sixel_decode.h"
#include "tests/support/vt_screen.h"

namespace {

std::string ExpectedPath(const std::string& name) {
    return std::string(KRIVKA_SOURCE_DIR) + "/tests/expected/" + name;
}

void CompareWithExpected(const std::string& actual, const std::string& name) {
    const std::string path = ExpectedPath(name);
    if (std::getenv("KRIVKA_UPDATE_EXPECTED") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing " << path;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "the picture differs from " << path;
}

class GraphPicture : public testing::Test {
  protected:
    GraphPicture() : scope(terminal) {
        zoom = 16;
        std::strcpy(formula.text, "sin(x)");
        PlotFormula();
    }

    // The alternate screen as the graph left it, before it was closed.
    std::string ShownScreen(int columns, int rows) const {
        std::string output = terminal.output;
        const size_t leave = output.rfind("\x1b[?1049l");
        if (leave != std::string::npos) output.resize(leave);
        VtScreen screen(columns, rows);
        screen.Feed(output);
        EXPECT_TRUE(screen.OnAlternateScreen());
        std::string rowsText;
        for (int row = 1; row <= rows; ++row) rowsText += screen.Row(row) + "\n";
        return rowsText;
    }

    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
};

TEST_F(GraphPicture, InAPipeIsPlainTextOfEightyByTwentyFour) {
    terminal.inputTerminal = false;
    terminal.outputTerminal = false;
    terminal.Type("\n");
    ShowGraph();
    EXPECT_EQ(terminal.output.find('\x1b'), std::string::npos);
    int lines = 0;
    std::istringstream text(terminal.output);
    for (std::string line; std::getline(text, line); ++lines) EXPECT_LE(line.size(), 80u);
    EXPECT_EQ(lines, 24);
    CompareWithExpected(terminal.output, "sin_plain.txt");
}

TEST_F(GraphPicture, InAUtf8TerminalIsBraille) {
    terminal.environment["KRIVKA_DISPLAY"] = "braille";
    terminal.Type(" ");
    ShowGraph();
    CompareWithExpected(ShownScreen(80, 25), "sin_braille_80x25.txt");
}

TEST_F(GraphPicture, ElsewhereIsAscii) {
    terminal.environment["KRIVKA_DISPLAY"] = "ascii";
    terminal.Type(" ");
    ShowGraph();
    CompareWithExpected(ShownScreen(80, 25), "sin_ascii_80x25.txt");
}

// The characters of a screen row, one string per column.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < row.size();) {
        const unsigned char lead = row[i];
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        cells.push_back(row.substr(i, length));
        i += length;
    }
    return cells;
}

bool IsBraille(const std::string& cell) {
    return cell.size() == 3 && cell.compare(0, 2, "\xe2\xa0") >= 0 &&
           cell.compare(0, 2, "\xe2\xa4") < 0;
}

TEST_F(GraphPicture, BrailleCellsTakeTheColourOfTheirBrightestPixel) {
    terminal.environment["KRIVKA_DISPLAY"] = "braille";
    terminal.Type(" ");
    ShowGraph();
    std::string output = terminal.output;
    output.resize(output.rfind("\x1b[?1049l"));
    VtScreen screen(80, 25);
    screen.Feed(output);
    int frameCells = 0, curveCells = 0, textCells = 0;
    for (int row = 1; row <= 25; ++row) {
        const std::vector<std::string> cells = Cells(screen.Row(row));
        for (size_t i = 0; i < cells.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            const int color = screen.ColorAt(column, row);
            if (IsBraille(cells[i])) {
                // Light grey frame, white curve; a cell where they meet is white.
                EXPECT_TRUE(color == 37 || color == 97) << column << "," << row;
                (color == 37 ? frameCells : curveCells)++;
            } else if (cells[i] != " ") {
                EXPECT_EQ(color, 37) << "text " << cells[i] << " at " << column << "," << row;
                ++textCells;
            }
        }
    }
    EXPECT_GT(frameCells, 40);
    EXPECT_GT(curveCells, 60);
    EXPECT_GT(textCells, 60);
    EXPECT_NE(output.find("\x1b[0;40m"), std::string::npos);  // on the screen's black
}

TEST_F(GraphPicture, ResizingShowsThePictureAgainAtTheNewSize) {
    terminal.environment["KRIVKA_DISPLAY"] = "braille";
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "..");
    ASSERT_EQ(GraphResult(), 0);
    DrawAxes();
    DrawCurve(formula);
    PresentGraphIfDue();
    const size_t first = terminal.output.size();
    PresentGraphIfDue();
    EXPECT_EQ(terminal.output.size(), first);  // shown once until something changes

    terminal.size = TerminalSize{120, 40, 0, 0};
    terminal.resizePending = true;
    PresentGraphIfDue();
    ASSERT_GT(terminal.output.size(), first);
    VtScreen screen(120, 40);
    screen.Feed(terminal.output);
    // At 120x40 the whole picture is 107 columns by 40 rows: the y axis runs down every row.
    int rowsWithAxis = 0;
    for (int row = 1; row <= 40; ++row) rowsWithAxis += screen.ColorAt(60, row) == 37;
    EXPECT_GE(rowsWithAxis, 38);
    CloseGraph();
    EXPECT_EQ(terminal.output.substr(terminal.output.size() - 8), "\x1b[?1049l");
}

// In xterm's default 80x24 window of 6x13 cells the Sixel picture is reduced to 399x299; its
// texts are written after the reduction in the full font, the 0 and the axes' names first, and
// every x label of a second tick is left out, as it would run into its neighbour (right of the
// 0 from its first tick on, which the 0 crowds); so are the y labels of the eighth ticks, which
// would be half beyond the edge.
TEST_F(GraphPicture, SixelReducedIntoXtermsDefaultWindowKeepsItsLabelsReadable) {
    if (!CanDecodeSixel()) GTEST_SKIP() << "needs Debian's package libsixel-dev";
    terminal.environment["KRIVKA_DISPLAY"] = "sixel";
    terminal.size = TerminalSize{80, 24, 484, 316};
    terminal.Type(" ");
    ShowGraph();
    Framebuffer shown;
    ASSERT_EQ(DecodeSixelPicture(terminal.output, shown), "");
    ASSERT_EQ(shown.width, 399);
    ASSERT_EQ(shown.height, 299);
    std::string problem;
    EXPECT_EQ(ReducedTextsShown(shown, DrawGraph("sin(x)", 16), problem),
              "-2.5 1.9 -1.9 5.0 3.8 -3.8 -7.5 5.6 -5.6 10.0 7.5 -7.5 -12.5 9.4 -9.4 15.0 11.3 "
              "-11.3 -17.5 13.1 -13.1 0 y x");
    EXPECT_EQ(problem, "");
}

// The graph of 15 runs along the top row, over the label of the top tick: at factor 1 the row
// is white from edge to edge, and the label shows below it.
TEST_F(GraphPicture, SixelAtFactorOneShowsTheCurveOverTheLabels) {
    if (!CanDecodeSixel()) GTEST_SKIP() << "needs Debian's package libsixel-dev";
    std::strcpy(formula.text, "15");
    PlotFormula();
    terminal.environment["KRIVKA_DISPLAY"] = "sixel";
    terminal.size = TerminalSize{110, 40, 660, 520};
    terminal.Type(" ");
    ShowGraph();
    Framebuffer shown;
    ASSERT_EQ(DecodeSixelPicture(terminal.output, shown), "");
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 480);
    const DrawnGraph graph = DrawGraph("15", 16);
    EXPECT_EQ(shown.pixels, graph.pixels.pixels);
    int white = 0, labelBelow = 0;
    for (int x = 0; x < 640; ++x) white += shown.At(x, 0) == 15;
    // "15.0" stands at 326, -4: its rows 5 to 7 are the picture's rows 1 to 3.
    for (int y = 1; y <= 3; ++y) {
        for (int x = 326; x < 358; ++x) labelBelow += shown.At(x, y) == 7;
    }
    EXPECT_EQ(white, 640);
    EXPECT_GT(labelBelow, 10);
}

TEST_F(GraphPicture, TooSmallAWindowCannotShowAGraph) {
    terminal.size = TerminalSize{19, 10, 0, 0};
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "..");
    EXPECT_NE(GraphResult(), 0);
    terminal.size = TerminalSize{20, 9, 0, 0};
    InitGraph(driver, mode, "..");
    EXPECT_NE(GraphResult(), 0);
    // The failure is told on the text screen, so the alternate screen was never entered.
    EXPECT_EQ(terminal.output.find("\x1b[?1049h"), std::string::npos);
    terminal.size = TerminalSize{20, 10, 0, 0};
    InitGraph(driver, mode, "..");
    EXPECT_EQ(GraphResult(), 0);
    CloseGraph();
}

// A row of a text picture as written: where the cursor was put and the characters after it,
// colours left out.
struct WrittenRow {
    int row = 0;
    int column = 0;
    std::string text;
    int cells = 0;
};

// The rows the output writes, read from its cursor moves, without a screen to hold them: a
// screen of the window's size would be gigabytes.
std::vector<WrittenRow> WrittenRows(const std::string& output) {
    std::vector<WrittenRow> rows;
    for (size_t i = 0; i < output.size();) {
        if (output[i] != '\x1b' || i + 1 >= output.size() || output[i + 1] != '[') {
            if (!rows.empty()) {
                rows.back().text += output[i];
                rows.back().cells += (static_cast<unsigned char>(output[i]) & 0xC0) != 0x80;
            }
            ++i;
            continue;
        }
        size_t end = i + 2;
        while (end < output.size() && (output[end] < 0x40 || output[end] > 0x7E)) ++end;
        if (end >= output.size()) break;
        const std::string parameters = output.substr(i + 2, end - i - 2);
        int row = 0, column = 0;
        char rest = 0;
        if (output[end] == 'H' &&
            std::sscanf(parameters.c_str(), "%d;%d%c", &row, &column, &rest) == 2) {
            rows.push_back(WrittenRow{row, column, "", 0});
        }
        i = end + 1;
    }
    return rows;
}

// In a window larger than the largest text picture the picture keeps that size, in the middle
// of the window, and the graph writes no more than it does in a window of the picture's size.
TEST_F(GraphPicture, AWindowBeyondTheLargestPictureGetsThatPictureAndBlankAround) {
    struct Size {
        int columns, rows;
    };
    const Size sizes[] = {{1001, 501}, {2000, 2000}, {9999, 9999}, {65535, 65535}};
    for (const char* display : {"braille", "ascii"}) {
        SCOPED_TRACE(display);
        terminal.environment["KRIVKA_DISPLAY"] = display;
        const auto shownIn = [&](int columns, int rows) {
            terminal.output.clear();
            terminal.size = TerminalSize{columns, rows, 0, 0};
            terminal.Type(" ");
            ShowGraph();
            return terminal.output;
        };
        // The largest picture of cells twice as high as wide fills a window of 1000 columns.
        const std::string largest = shownIn(1000, 500);
        const std::vector<WrittenRow> reference = WrittenRows(largest);
        ASSERT_EQ(reference.size(), 375u);
        for (const WrittenRow& row : reference) {
            ASSERT_EQ(row.cells, 1000) << "row " << row.row;
            ASSERT_EQ(row.column, 1);
        }
        EXPECT_EQ(reference.front().row, 63);
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
            const std::string output = shownIn(size.columns, size.rows);
            const std::vector<WrittenRow> written = WrittenRows(output);
            ASSERT_EQ(written.size(), reference.size());
            const int left = (size.columns - 1000) / 2 + 1;
            const int top = (size.rows - 375) / 2 + 1;
            for (size_t i = 0; i < written.size(); ++i) {
                EXPECT_EQ(written[i].column, left);
                EXPECT_EQ(written[i].row, top + static_cast<int>(i));
                EXPECT_EQ(written[i].text, reference[i].text) << "row " << i;
            }
            // Only the cursor moves have more digits.
            EXPECT_LE(output.size(), largest.size() + 10 * written.size());
        }
    }
}

TEST(TerminalText, NeverWritesTheWindowsBottomRightCell) {
    Framebuffer white = MakeFramebuffer(64, 48);
    std::fill(white.pixels.begin(), white.pixels.end(), 15);
    const TextPicture picture = MakeTextPicture(white, {}, 80, 30, TextStyle::Braille);
    VtScreen screen(80, 30);
    screen.Feed(TerminalText(picture, 0, 0, 80, 30));
    EXPECT_EQ(screen.ColorAt(80, 29), 97);
    EXPECT_EQ(screen.ColorAt(79, 30), 97);
    EXPECT_EQ(screen.ColorAt(80, 30), 0);
}

}  // namespace

namespace {

// In the pixels each line and text covers what was drawn before it; the lines alone never
// hold a text.
TEST(GraphicsScreen, WhatIsDrawnLaterCoversWhatWasDrawnBefore) {
    struct Case {
        const char* name;
        bool textFirst;
        uint8_t atCrossing;  // the colour where the line crosses the "I"
    };
    const Case cases[] = {
        {"line, then text", false, 14},
        {"text, then line", true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseMemoryScreen(64, 48);
        int16_t driver = 0, mode = 0;
        InitGraph(driver, mode, "..");
        const auto drawText = [] {
            SetColor(14);
            OutTextXY(10, 10, "III");
        };
        if (c.textFirst) drawText();
        SetColor(12);
        // Across the middle of the letters, whose stems are lit in rows 11 to 16.
        Line(0, 13, 63, 13);
        if (!c.textFirst) drawText();
        SetColor(9);
        Line(0, 40, 63, 40);
        const Framebuffer& pixels = ScreenPixels();
        int crossings = 0, others = 0;
        for (int x = 10; x < 34; ++x) {
            if (FontRow('I', 3) & (0x80 >> ((x - 10) % 8))) {
                crossings += pixels.At(x, 13) == c.atCrossing;
            } else {
                others += pixels.At(x, 13) == 12;
            }
        }
        EXPECT_GT(crossings, 0);
        EXPECT_EQ(crossings + others, 24);
        EXPECT_EQ(pixels.At(5, 13), 12);
        EXPECT_EQ(pixels.At(5, 40), 9);
        int textInLines = 0;
        for (uint8_t pixel : ScreenLines().pixels) textInLines += pixel == 14;
        EXPECT_EQ(textInLines, 0);
        CloseGraph();
    }
    UseMemoryScreen(0, 0);
}

TEST(GraphicsScreen, EachGraphStartsBlank) {
    UseMemoryScreen(640, 480);
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "..");
    SetColor(15);
    Line(0, 5, 639, 5);
    Line(100, 0, 100, 479);
    OutTextXY(200, 200, "abc");
    CloseGraph();
    InitGraph(driver, mode, "..");
    int lit = 0;
    for (uint8_t pixel : ScreenPixels().pixels) lit += pixel != 0;
    EXPECT_EQ(lit, 0);
    EXPECT_TRUE(ScreenTexts().empty());
    CloseGraph();
    UseMemoryScreen(0, 0);
}

}  // namespace
