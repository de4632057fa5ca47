// The graph as the user sees it: the pictures of sin(x) at the starting zoom in a terminal and
// in a pipe, compared with pictures that a person has looked at (tests/expected). Run with
// KRIVKA_UPDATE_EXPECTED=1 to write them anew, then look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/pictures/text_picture.h"
#include "plot/plot.h"
#include "tests/support/scripted_terminal.h"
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

    terminal.window = WindowSize{120, 40, 0, 0};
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

TEST_F(GraphPicture, TooSmallAWindowCannotShowAGraph) {
    terminal.window = WindowSize{19, 10, 0, 0};
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "..");
    EXPECT_NE(GraphResult(), 0);
    terminal.window = WindowSize{20, 9, 0, 0};
    InitGraph(driver, mode, "..");
    EXPECT_NE(GraphResult(), 0);
    // The failure is told on the text screen, so the alternate screen was never entered.
    EXPECT_EQ(terminal.output.find("\x1b[?1049h"), std::string::npos);
    terminal.window = WindowSize{20, 10, 0, 0};
    InitGraph(driver, mode, "..");
    EXPECT_EQ(GraphResult(), 0);
    CloseGraph();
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
