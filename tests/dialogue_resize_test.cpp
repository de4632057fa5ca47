// The window changes its size at a prompt: the text screen is drawn anew at the new size as a
// start at that size draws it (title, instructions, help, the lines taken and the line being
// typed), once the size has held, so that what is typed stays on the prompt's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/title.h"
#include "tests/support/program_fixture.h"

namespace {

// Typed bytes, or (bytes empty) the window taking a new size; each after delayMs.
struct Step {
    std::string bytes;
    TerminalSize size;
    int delayMs = 0;
};

Step Typed(const std::string& bytes, int delayMs = 0) {
    return Step{bytes, TerminalSize{}, delayMs};
}

Step Resized(int columns, int rows, int delayMs = 0) {
    return Step{"", TerminalSize{columns, rows, 0, 0}, delayMs};
}

struct ResizeCase {
    const char* name;
    TerminalSize start;
    std::vector<Step> steps;  // typing and resizes
    const char* promptRow;    // the cursor's row at the end
};

void PrintTo(const ResizeCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueResize : public ProgramFixture {
  protected:
    // Runs the steps from a start at the given size up to where the program waits for a key
    // that does not come, and returns the screen then.
    VtScreen ScreenAfter(TerminalSize start, const std::vector<Step>& steps) {
        terminal = ScriptedTerminal{};
        terminal.environment["KRIVKA_DISPLAY"] = "braille";
        terminal.endWhenEmpty = false;
        terminal.size = start;
        for (const Step& step : steps) {
            if (step.bytes.empty()) {
                terminal.Resize(step.size, step.delayMs);
            } else {
                Type(step.bytes, step.delayMs);
            }
        }
        EXPECT_EQ(Run(), 0);
        return ScreenAtTheEndOfInput();
    }

    // The same keys typed after a start at the size the steps end at, without a resize.
    VtScreen ScreenOfAStartAtTheEnd(const std::vector<Step>& steps) {
        TerminalSize size = terminal.size;
        std::string typed;
        for (const Step& step : steps) typed += step.bytes;
        return ScreenAfter(size, {Typed(typed)});
    }

    static void ExpectSameScreens(const VtScreen& shown, const VtScreen& expected, int rows) {
        EXPECT_EQ(Rows(shown, 1, rows), Rows(expected, 1, rows)) << "shown:\n"
                                                                 << shown.Dump() << "expected:\n"
                                                                 << expected.Dump();
        EXPECT_EQ(shown.CursorRow(), expected.CursorRow());
        EXPECT_EQ(shown.CursorColumn(), expected.CursorColumn());
        for (int row = 1; row <= rows; ++row)
            EXPECT_EQ(shown.ColorAt(1, row), expected.ColorAt(1, row)) << "row " << row;
        const int typedColumn = std::max(1, expected.CursorColumn() - 1);
        EXPECT_EQ(shown.ColorAt(typedColumn, shown.CursorRow()),
                  expected.ColorAt(typedColumn, expected.CursorRow()));
    }
};

class DialogueResizeCase : public DialogueResize, public testing::WithParamInterface<ResizeCase> {};

TEST_P(DialogueResizeCase, DrawsTheScreenAsAStartAtTheNewSize) {
    const ResizeCase& c = GetParam();
    const VtScreen shown = ScreenAfter(c.start, c.steps);
    ASSERT_FALSE(terminal.resizes.empty());
    const TerminalSize end = terminal.size;
    const VtScreen expected = ScreenOfAStartAtTheEnd(c.steps);
    EXPECT_EQ(shown.Row(shown.CursorRow()), c.promptRow) << shown.Dump();
    ExpectSameScreens(shown, expected, end.rows);
}

const TerminalSize terminal80x25{80, 25, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueResizeCase,
    testing::Values(
        // The issue's own: 80 to 50 columns after sin, then (x)*x.
        ResizeCase{"narrower_while_typing",
                   terminal80x25,
                   {Typed("sin"), Resized(50, 25, 200), Typed("(x)*x", 300)},
                   "f(x):=sin(x)*x"},
        // Typed on before the size has held: the line is drawn with the screen.
        ResizeCase{"typed_before_the_size_held",
                   terminal80x25,
                   {Typed("sin"), Resized(50, 25, 200), Typed("(x)*x", 10)},
                   "f(x):=sin(x)*x"},
        ResizeCase{"wider_and_taller",
                   terminal80x25,
                   {Typed("co"), Resized(120, 40, 100), Typed("s(x)", 300)},
                   "f(x):=cos(x)"},
        ResizeCase{"lower", terminal80x25, {Typed("x^2"), Resized(80, 14, 100)}, "f(x):=x^2"},
        // The line being typed wraps at the new width.
        ResizeCase{"line_wraps_at_the_new_width",
                   terminal80x25,
                   {Typed("x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x"), Resized(30, 20, 100)},
                   "x*x*x*x*x*x*x*x*x"},
        // The zoom prompt: the line z taken and the zoom's lines after it, and the skipped
        // empty line.
        ResizeCase{"zoom_prompt",
                   terminal80x25,
                   {Typed("z\r"), Typed("\r"), Typed("1"), Resized(40, 20, 100), Typed("2", 300)},
                   "12"},
        // After a graph the intro is drawn afresh, and it is that screen that is drawn again.
        ResizeCase{"after_a_graph",
                   terminal80x25,
                   {Typed("sin(x)\r"), Typed("q", 100), Typed("ta"), Resized(50, 25, 100),
                    Typed("n(x)", 300)},
                   "f(x):=tan(x)"},
        // Smaller, and back before it held: the screen at the size it ends at.
        ResizeCase{"there_and_back",
                   terminal80x25,
                   {Typed("sin"), Resized(50, 25, 20), Resized(80, 25, 20)},
                   "f(x):=sin"}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// A window being dragged: many sizes in a short time give one drawing, once the last has held.
TEST_F(DialogueResize, DrawsOnceWhenTheSizeHolds) {
    std::vector<Step> steps{Typed("sin")};
    for (int columns = 78; columns >= 50; columns -= 2) steps.push_back(Resized(columns, 25, 16));
    steps.push_back(Typed("(x)", 20));
    steps.push_back(Resized(48, 25, 16));
    steps.push_back(Typed("*x", 400));
    const VtScreen shown = ScreenAfter(terminal80x25, steps);
    EXPECT_EQ(Count(titleLine), 2);  // at the start, and once the size held
    const size_t drawnAgain = output.rfind(titleLine);
    EXPECT_GT(drawnAgain, terminal.resizes.back().at);
    EXPECT_EQ(shown.Row(shown.CursorRow()), "f(x):=sin(x)*x") << shown.Dump();
    ExpectSameScreens(shown, ScreenOfAStartAtTheEnd(steps), 25);
}

// The drawing waits for the size to hold, and for nothing else: no key is needed.
TEST_F(DialogueResize, DrawsWithoutAKey) {
    const VtScreen shown = ScreenAfter(terminal80x25, {Typed("sin"), Resized(50, 25, 100)});
    EXPECT_EQ(Count(titleLine), 2);
    EXPECT_EQ(shown.Row(shown.CursorRow()), "f(x):=sin") << shown.Dump();
}

// While the graph is shown, a change of the size shows it again at once at the new size.
TEST_F(DialogueResize, ShowsTheGraphAgainAtTheNewSize) {
    ScreenAfter(terminal80x25,
                {Typed("sin(x)\r"), Resized(120, 40, 100), Typed("q", 200), Typed("\r")});
    ASSERT_EQ(terminal.resizes.size(), 1u);
    const size_t left = output.find("\x1b[?1049l", terminal.resizes[0].at);
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(
        output.substr(terminal.resizes[0].at, left - terminal.resizes[0].at).find("\x1b[H\x1b[2J"),
        std::string::npos);
    const VtScreen graph = ScreenBefore("\x1b[?1049l", 1);
    ASSERT_TRUE(graph.OnAlternateScreen());
    // At 120x40 the whole picture is 107 columns by 40 rows: the y axis runs down every row.
    int rowsWithAxis = 0;
    for (int row = 1; row <= 40; ++row) rowsWithAxis += graph.ColorAt(60, row) == 37;
    EXPECT_GE(rowsWithAxis, 38) << graph.Dump();
}

// Output that takes no escapes is no screen to draw again: nothing is written for a resize.
TEST_F(DialogueResize, LeavesATerminalWithoutEscapesAlone) {
    terminal = ScriptedTerminal{};
    terminal.environment["TERM"] = "dumb";
    terminal.endWhenEmpty = false;
    Type("sin");
    terminal.Resize(TerminalSize{50, 25, 0, 0}, 100);
    Type("(x)\r", 300);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count(titleLine), 2);  // the start and the intro after the graph
    EXPECT_EQ(Count("f(x):=sin(x)\n"), 1);
}

}  // namespace
