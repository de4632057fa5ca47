// The dialogue stopped and continued at its prompts (Ctrl-Z, then fg): the restore of the stop
// erased what stood below the cursor and the shell wrote there; the text screen is drawn again as
// it stood, help text and lines typed included, and editing goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_fixture.h"

namespace {

struct StopCase {
    const char* name;
    TerminalSize size;
    std::vector<std::string> before;  // typed before the stop
    std::vector<std::string> after;   // typed after the continue, up to the end
    const char* promptRow;            // the cursor's row when the program stopped
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueStop : public ProgramFixture, public testing::WithParamInterface<StopCase> {
  protected:
    VtScreen ScreenAt(size_t length) const {
        VtScreen screen(terminal.size.columns, terminal.size.rows);
        screen.Feed(output.substr(0, length));
        return screen;
    }
};

TEST_P(DialogueStop, ShowsTheScreenAgainAsItStood) {
    terminal.size = GetParam().size;
    for (const std::string& bytes : GetParam().before) Type(bytes);
    terminal.StopAndContinue();
    for (const std::string& bytes : GetParam().after) Type(bytes);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(terminal.stops.size(), 1u);
    const VtScreen stopped = ScreenAt(terminal.stops[0].stoppedAt);
    ASSERT_GT(terminal.stops[0].readAgainAt, terminal.stops[0].stoppedAt);
    const VtScreen again = ScreenAt(terminal.stops[0].readAgainAt);
    ASSERT_EQ(stopped.Row(stopped.CursorRow()), GetParam().promptRow) << stopped.Dump();
    // While it is stopped, its text stands in the terminal's own colours.
    const size_t shell = output.find("[1]+  Stopped", terminal.stops[0].stoppedAt);
    ASSERT_NE(shell, std::string::npos);
    const VtScreen meanwhile = ScreenAt(shell);
    EXPECT_EQ(meanwhile.FirstColoredCell(), "") << meanwhile.Dump();
    EXPECT_EQ(Rows(meanwhile, 1, stopped.CursorRow()), Rows(stopped, 1, stopped.CursorRow()));
    const int rows = GetParam().size.rows;
    EXPECT_EQ(Rows(again, 1, rows), Rows(stopped, 1, rows)) << "stopped:\n"
                                                            << stopped.Dump() << "again:\n"
                                                            << again.Dump();
    EXPECT_EQ(again.CursorRow(), stopped.CursorRow());
    EXPECT_EQ(again.CursorColumn(), stopped.CursorColumn());
    for (int row = 1; row <= rows; ++row)
        EXPECT_EQ(again.ColorAt(1, row), stopped.ColorAt(1, row)) << "row " << row;
    EXPECT_EQ(again.ColorAt(stopped.CursorColumn() - 1, stopped.CursorRow()),
              stopped.ColorAt(stopped.CursorColumn() - 1, stopped.CursorRow()));
    EXPECT_FALSE(again.OnAlternateScreen());
}

const TerminalSize terminal80x25{80, 25, 0, 0};
const TerminalSize terminal40x14{40, 14, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueStop,
    testing::Values(
        StopCase{"formula_prompt", terminal80x25, {"sin"}, {"\x15\r"}, "f(x):=sin"},
        StopCase{"zoom_prompt", terminal80x25, {"zoom\r", "3"}, {"\r", "\r"}, "3"},
        StopCase{"after_a_graph", terminal80x25, {"sin(x)\r", "q", "co"}, {"\x15\r"}, "f(x):=co"},
        // The prompt's line wraps, and only the help that fits is shown.
        StopCase{"narrow_window",
                 terminal40x14,
                 {"x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x"},
                 {"\x15\r"},
                 "x*x*x*x"}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
