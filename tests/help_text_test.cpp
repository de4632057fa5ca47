// help.txt on the intro screen: shown safely, and only as many lines as the window has room for
// below row 10, so that the screen never scrolls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/title.h"
#include "tests/support/program_fixture.h"

namespace {

const char* const askFormula = "Zadejte predpis pro funkci f(x).";
const char* const howToQuit =
    "Pokud chcete skoncit, stisknete pouze Enter. Zadejte 'z' pro zmenu priblizeni.";

using HelpTextTest = ProgramFixture;

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("help line " + std::to_string(i));
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The escapes a file could use to take over the terminal, one a line, and how each is shown.
TEST_F(HelpTextTest, ControlCharactersAreShownAsQuestionMarks) {
    WriteHelp(
        "title \x1b]2;owned\x07 end\n"
        "cursor \x1b[?25l end\n"
        "clipboard \x1b]52;c;aGk=\x1b\\ end\n"
        "dcs \x1bP1$r\x1b\\ end\n"
        "eight bit \x9b?25l\x9c end\n"
        "utf8 c1 \xc2\x9b?25l end\n"
        "del \x7f bell \x07 back \b cr \r end\n"
        "kept: \xc4\x8d\xc3\xa1rka \xe2\x88\x91 tab\tend\n");
    Type("\r");
    EXPECT_EQ(Run(), 0);
    const std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    const std::vector<std::string> shown{
        "title ?]2;owned? end", "cursor ?[?25l end", "clipboard ?]52;c;aGk=?\\ end",
        "dcs ?P1$r?\\ end", "eight bit ??25l? end", "utf8 c1 ??25l end",
        "del ? bell ? back ? cr ? end",
        // The tab moves on to column 25.
        "kept: \xc4\x8d\xc3\xa1rka \xe2\x88\x91 tab" + std::string(7, ' ') + "end"};
    EXPECT_EQ(Rows(prompts[0], 10, 17), shown) << prompts[0].Dump();
    // None of it reached the terminal as a control.
    for (const std::string bytes :
         {"\x1b]", "\x1bP", "\x1b[?25l", "\x07", "\x7f", "\x9b", "\x9c", "\xc2\x9b", "\b"}) {
        EXPECT_EQ(Count(bytes), 0) << "written: " << testing::PrintToString(bytes);
    }
    EXPECT_EQ(Count("tab\tend"), 1) << "the tab is written as it is";
}

struct WindowCase {
    const char* name;
    int rows;
    std::vector<std::string> help;
    int shownLines;  // the first lines of help written from row 10
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class HelpInTheWindow : public ProgramFixture, public testing::WithParamInterface<WindowCase> {};

// Rows 1 to 5 stay in their places, the help lines that fit stand from row 10 down to the last
// row, and nothing after them was written.
TEST_P(HelpInTheWindow, OnlyWhatFitsBelowRowTen) {
    const WindowCase& c = GetParam();
    terminal.size.rows = c.rows;
    WriteHelp(Joined(c.help));
    Type("\r");
    EXPECT_EQ(Run(), 0);
    const std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    const VtScreen& screen = prompts[0];
    const std::vector<std::string> top{titleLine, "", askFormula, howToQuit, formulaPrompt};
    EXPECT_EQ(Rows(screen, 1, 5), top) << screen.Dump();
    EXPECT_EQ(screen.CursorRow(), 5);
    EXPECT_EQ(screen.CursorColumn(), 7);
    if (c.rows >= 10) {
        std::vector<std::string> expected(c.help.begin(), c.help.begin() + c.shownLines);
        // A long line takes more than one row: compare the rows joined.
        std::string joinedRows;
        for (const std::string& row : Rows(screen, 10, c.rows)) joinedRows += row;
        std::string joinedHelp;
        for (const std::string& line : expected) joinedHelp += line;
        EXPECT_EQ(joinedRows, joinedHelp) << screen.Dump();
    }
    for (size_t i = static_cast<size_t>(c.shownLines); i < c.help.size(); ++i) {
        if (!c.help[i].empty()) {
            EXPECT_EQ(Count(c.help[i]), 0) << c.help[i] << " was written";
        }
    }
}

std::vector<std::string> WithALongLine() {
    return {"short", std::string(200, 'w'), "after"};
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, HelpInTheWindow,
    testing::Values(WindowCase{"all_thirteen_in_24_rows", 24, Numbered(13), 13},
                    WindowCase{"sixteen_of_twenty_in_25_rows", 25, Numbered(20), 16},
                    WindowCase{"eleven_in_20_rows", 20, Numbered(13), 11},
                    WindowCase{"one_in_10_rows", 10, Numbered(13), 1},
                    WindowCase{"none_in_9_rows", 9, Numbered(13), 0},
                    // The long line takes three rows; 12 rows leave three for the help.
                    WindowCase{"a_line_that_does_not_fit_ends_the_help", 12, WithALongLine(), 1},
                    WindowCase{"a_long_line_that_fits", 13, WithALongLine(), 2}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The project's own help in a window under 24 rows, as a user with a small terminal sees it.
TEST_F(HelpTextTest, TheProjectHelpInAWindowOfTwentyRows) {
    terminal.size.rows = 20;
    Type("\r");
    EXPECT_EQ(Run(), 0);
    const std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    std::vector<std::string> help = ReadTextLines(KRIVKA_SOURCE_DIR "/help.txt");
    ASSERT_GT(help.size(), 11u);
    help.resize(11);
    EXPECT_EQ(Rows(prompts[0], 10, 20), help) << prompts[0].Dump();
    EXPECT_EQ(Rows(prompts[0], 1, 1), std::vector<std::string>{titleLine});
}

// A file far larger than any screen, with no line end in it: one line, cut as every long line
// is, and no more of it read than the limit of the whole file, so the intro comes at once.
TEST_F(HelpTextTest, AHugeFileWithoutLineEndsIsOneLineCut) {
    RemoveHelp();
    std::filesystem::path path = WorkPath("help.txt");
    { std::ofstream create(path); }
    std::error_code error;
    // Sparse where the file system allows: 64 GiB of NUL bytes.
    std::filesystem::resize_file(path, 64ull << 30, error);
    if (error) std::filesystem::resize_file(path, 1ull << 30, error);
    ASSERT_FALSE(error) << error.message();
    Type("\r");
    EXPECT_EQ(Run(), 0);
    const std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    // 255 characters take four rows of the window; the rows below stay empty.
    std::string joined;
    for (const std::string& row : Rows(prompts[0], 10, 25)) joined += row;
    EXPECT_EQ(joined, std::string(255, '?'));
}

}  // namespace
