// Tests of the whole dialogue in-process against a scripted terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "dialogue/title.h"
#include "platform/pictures/font8x8.h"
#include "platform/screen/graphics.h"
#include "platform/terminal/escapes.h"
#include "plot/plot.h"
#include "tests/support/help_trouble.h"
#include "tests/support/program_fixture.h"

namespace {

// Runs the whole program in-process on scripted input and judges it by what it wrote. A test sets
// up the terminal and queues input with Type before it calls Run, which comes back once the
// program has ended. The output is then counted, searched, or fed whole or in part to a VtScreen,
// which gives the rows, colours and cursor a user would see. Tests of the graph itself set
// memoryScreen before the run and read pixels after it. Behaviours with several variants are
// tables: a case struct, a parameterized test and its list of cases.
const char* const askFormula = "Zadejte predpis pro funkci f(x).";
const char* const howToQuit =
    "Pokud chcete skoncit, stisknete pouze Enter. Zadejte 'z' pro zmenu priblizeni.";
// Searched for in the raw output joined to standardZoom by line ends, so both texts must match the
// program's bytes exactly.
const char* const askZoom =
    "Zadejte priblizeni z (1-200); jeden pixel obrazovky bude mit velikost 1/z;";
const char* const standardZoom = "Standardni hodnota: 16";
const char* const graphicsFailed = "Nepodarilo se inicalizovat graficky engine.";

// Foreground codes of the terminal's colour sequences: 97 is bright white, 37 the ordinary light
// grey. ColorAt reports 0 where no colour is set.
constexpr int white = 97;
constexpr int lightGrey = 37;

using DialogueTest = ProgramFixture;

// Read from the source tree at run time, so a change to the wording of help.txt needs no change in
// these tests.
std::vector<std::string> ProjectHelp() {
    return ReadTextLines(KRIVKA_SOURCE_DIR "/help.txt");
}

// Rows 1 to 5 and the help from row 10 on, as the intro of an 80x25 window shows them at the
// moment of the prompt.
void ExpectIntro(const VtScreen& screen, const std::vector<std::string>& help) {
    // The comparison takes each entry of help as one screen row. A line of help wider than 80
    // columns has to be passed in already split, as the long-line cases do.
    EXPECT_FALSE(screen.OnAlternateScreen());
    const std::vector<std::string> top{titleLine, "", askFormula, howToQuit, formulaPrompt};
    EXPECT_EQ(Rows(screen, 1, 5), top);
    EXPECT_EQ(Rows(screen, 6, 9), std::vector<std::string>(4, ""));
    std::vector<std::string> bottom = help;
    // Rows 10 to 25 are 16 rows: shorter help is padded with empty rows, which also proves nothing
    // else stands there, and longer help is cut to what fits.
    bottom.resize(16, "");
    EXPECT_EQ(Rows(screen, 10, 25), bottom);
    EXPECT_EQ(screen.ColorAt(1, 1), white);
    EXPECT_EQ(screen.ColorAt(1, 3), lightGrey);
    EXPECT_EQ(screen.ColorAt(1, 4), lightGrey);
    EXPECT_EQ(screen.ColorAt(1, 5), white);
    EXPECT_EQ(screen.CursorRow(), 5);
    // The prompt "f(x):=" takes columns 1 to 6 of row 5, so typing starts in column 7.
    EXPECT_EQ(screen.CursorColumn(), 7);
}

// A lone Enter at the first prompt ends the program, so exactly one prompt screen is recorded.
TEST_F(DialogueTest, IntroShowsTheTextsAndTheProjectHelp) {
    Type("\r");
    EXPECT_EQ(Run(), 0);
    std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    const std::vector<std::string> help = ProjectHelp();
    // With an empty help the colour loop below would check nothing and still pass.
    ASSERT_FALSE(help.empty());
    ExpectIntro(prompts[0], help);
    for (int row = 10; row < 10 + static_cast<int>(help.size()); ++row) {
        // An empty row has no character whose colour could be checked.
        if (!help[row - 10].empty()) {
            EXPECT_EQ(prompts[0].ColorAt(1, row), lightGrey) << row;
        }
    }
}

// The text is the raw content of help.txt, with its own line ends; the rows are what an 80-column
// screen shows of it, without the padding that ExpectIntro adds.
struct HelpCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // from row 10
};

void PrintTo(const HelpCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueHelpText : public ProgramFixture, public testing::WithParamInterface<HelpCase> {};

// Each case replaces help.txt before the run, then quits at the first prompt, where the intro is
// complete.
TEST_P(DialogueHelpText, IsCopiedFromRowTen) {
    WriteHelp(GetParam().text);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    ExpectIntro(prompts[0], GetParam().rows);
}

// 300 characters that tell their places: 0123456789 over and over.
std::string Counting(int length) {
    // Counting(255).substr(240), for instance, is the 15 characters 012345678901234. Since 80 is a
    // multiple of ten, each full row of 80 starts at 0 again.
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

// The two biggest cases sit on either side of the read limit. "\nnext\n" is 6 bytes, so a line of
// 1048576 - 6 characters makes a file of exactly one mebibyte, and "next" is still shown. With a
// line of two mebibytes the first line end lies past the limit, so "next" must not appear.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueHelpText,
    testing::Values(HelpCase{"empty", "", {}},
                    HelpCase{"last_line_without_its_end", "one\n\nthree", {"one", "", "three"}},
                    HelpCase{"crlf_line_ends", "one\r\ntwo\r\n", {"one", "two"}},
                    // 255 characters fill three rows of 80 and 15 of the fourth.
                    HelpCase{"long_line_cut_at_255",
                             Counting(300) + "\nnext\n",
                             {Counting(80), Counting(160).substr(80), Counting(240).substr(160),
                              Counting(255).substr(240), "next"}},
                    // However long, the rest of a line is skipped up to its end.
                    HelpCase{"line_of_5000_cut_at_255",
                             Counting(5000) + "\nnext\n",
                             {Counting(80), Counting(160).substr(80), Counting(240).substr(160),
                              Counting(255).substr(240), "next"}},
                    HelpCase{"line_of_a_mebibyte_cut_at_255",
                             Counting((1 << 20) - 6) + "\nnext\n",
                             {Counting(80), Counting(160).substr(80), Counting(240).substr(160),
                              Counting(255).substr(240), "next"}},
                    // Nothing is read past the first mebibyte of the file.
                    HelpCase{"nothing_past_a_mebibyte",
                             Counting(2 << 20) + "\nnext\n",
                             {Counting(80), Counting(160).substr(80), Counting(240).substr(160),
                              Counting(255).substr(240)}}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

class DialogueHelpError : public ProgramFixture,
                          public testing::WithParamInterface<HelpErrorCase> {};

// The trouble is caused before the run. Where the system won't let it be caused the test is
// skipped, because the program would then find a readable help.txt.
TEST_P(DialogueHelpError, EndsWithTheRuntimeErrorAndItsNumber) {
    if (!CauseHelpTrouble(WorkPath("help.txt"), GetParam().trouble))
        GTEST_SKIP() << "reading cannot be denied here (root, or Windows)";
    // A formula stands ready in the input, so the missing prompt checked at the end is due to the
    // error and not to a lack of input.
    Type("sin(x)\r");
    EXPECT_EQ(Run(), GetParam().exitCode);
    const VtScreen screen = FinalScreen();
    const std::string start =
        "Runtime error " + std::to_string(GetParam().exitCode) + ": help.txt: ";
    // The error stands in row 10, where the help text would have begun, and must start with the
    // number that is also the exit code.
    EXPECT_EQ(screen.Row(10).substr(0, start.size()), start) << screen.Dump();
    EXPECT_GT(screen.Row(10).size(), start.size()) << "no reason given";
    // A missing file names the folders looked in, which may take more rows.
    int after = 11;
    if (GetParam().trouble == HelpTrouble::Missing) {
        const std::vector<std::string> line = WrappedRows(MissingHelpLine(), 80);
        after = 10 + static_cast<int>(line.size());
        EXPECT_EQ(Rows(screen, 10, after - 1), line) << screen.Dump();
    }
    // The row after the message is empty: row 11 for a message of one row, or later when the list
    // of folders wraps.
    EXPECT_EQ(screen.Row(after), "") << screen.Dump();
    EXPECT_EQ(Count(formulaPrompt), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DialogueHelpError, HelpErrorCases(), HelpErrorCaseName);

TEST_F(DialogueTest, TypedTextIsWhite) {
    Type("sin(x)");
    EXPECT_EQ(Run(), 0);
    const VtScreen screen = ScreenBeforeTheWayOut();
    EXPECT_EQ(screen.Row(5), "f(x):=sin(x)");
    for (int column = 7; column <= 12; ++column) EXPECT_EQ(screen.ColorAt(column, 5), white);
}

// The memory screen after the run still holds the last graph.
uint8_t Pixel(int x, int y) {
    return GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// Whether the text is on the memory screen in the font, every pixel of its cells lit exactly
// where the glyphs have theirs.
bool ScreenShowsText(const std::string& text) {
    // GetMaxX and GetMaxY give the last valid coordinate, not the size, hence the 1 added to each.
    const int width = GetMaxX() + 1;
    const int height = GetMaxY() + 1;
    const int textWidth = static_cast<int>(text.size()) * fontWidth;
    for (int top = 0; top + fontHeight <= height; ++top) {
        for (int left = 0; left + textWidth <= width; ++left) {
            // Every position where the text fits entirely is tried, and the first differing pixel
            // ends the attempt through the conditions of both loops.
            bool same = true;
            for (int y = 0; y < fontHeight && same; ++y) {
                for (int x = 0; x < textWidth && same; ++x) {
                    // The highest bit of a font row is the leftmost pixel. Dividing x by the glyph
                    // width picks the character, and the remainder picks the bit.
                    const bool inGlyph =
                        FontRow(text[x / fontWidth], y) & (0x80 >> (x % fontWidth));
                    // Dark pixels count as much as lit ones, so a curve or a line running through
                    // the cells hides the text from this search. The colour of a lit pixel doesn't
                    // matter.
                    same = inGlyph == (Pixel(left + x, top + y) != 0);
                }
            }
            if (same) return true;
        }
    }
    return false;
}

// The same line comes once from a keyboard and once from a file. Both must keep the same 80
// characters, but only the keyboard rings for the refused ones.
struct LongLineCase {
    const char* name;
    bool inputTerminal;
    const char* end;    // of the formula line
    const char* close;  // the key or line that closes the graph
    int bells;
    std::vector<std::string> rows;  // 5 and 6 once the line is taken
};

void PrintTo(const LongLineCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueLongLine : public ProgramFixture, public testing::WithParamInterface<LongLineCase> {};

// "1+", 77 blanks and "1" make 80 characters worth 2; "0*x" after them would make it 1+10*x.
// The three are typed one by one, and each refused key rings.
TEST_P(DialogueLongLine, KeepsEightyCharacters) {
    terminal.inputTerminal = GetParam().inputTerminal;
    memoryScreen = true;
    const std::string eighty = "1+" + std::string(77, ' ') + "1";
    Type(eighty);
    for (const char* key : {"0", "*", "x"}) Type(key);
    Type(GetParam().end);
    Type(GetParam().close);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count("\a"), GetParam().bells);
    const VtScreen screen = ScreenBefore(std::string(clearScreenInPlace), 2);
    EXPECT_EQ(Rows(screen, 5, 6), GetParam().rows);
    // y = 2 at zoom 16: one white row of pixels 32 above the middle, across the whole screen.
    for (int x : {4, 100, 319, 321, 500, 635}) {
        EXPECT_EQ(Pixel(x, 208), 15) << x;
        EXPECT_EQ(Pixel(x, 207), 0) << x;
        EXPECT_EQ(Pixel(x, 209), 0) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueLongLine,
    testing::Values(LongLineCase{"typed", true, "\r", "q", 3, {"f(x):=1+", "     1"}},
                    // A file's line is shown as the typed one is.
                    LongLineCase{"from_a_file", false, "\n", "\n", 0, {"f(x):=1+", "     1"}}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

// Three formulas, each with a key that closes its graph, and a last Enter that quits: four
// prompts, and three switches to the alternate screen and back. Every prompt must show the
// complete intro, with nothing left over from the graph before it.
TEST_F(DialogueTest, EveryFormulaStartsAgainFromTheIntro) {
    for (const char* line : {"sin(x)\r", "q", "x^2\r", "q", "1/x\r", " ", "\r"}) Type(line);
    EXPECT_EQ(Run(), 0);
    std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 4u);
    for (const VtScreen& screen : prompts) ExpectIntro(screen, ProjectHelp());
    EXPECT_EQ(Count("\x1b[?1049h"), 3);
    EXPECT_EQ(Count("\x1b[?1049l"), 3);
}

struct ZoomCase {
    const char* name;
    const char* typed;
    // What the program's zoom variable must hold after the run: the number typed, or the standard
    // 16 when the entry is refused.
    int16_t zoom;
    // The labels of the first and the seventh tick right of the origin.
    const char* firstLabel;
    // The ticks stand 40 pixels apart, so the first label is 40/zoom and the seventh 280/zoom: at
    // zoom 50 that is 0.8 and 5.6, at the standard 16 it is 2.5 and 17.5. Checking both fixes the
    // spacing as well as the first value.
    const char* seventhLabel;
};

void PrintTo(const ZoomCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueZoom : public ProgramFixture, public testing::WithParamInterface<ZoomCase> {};

// The first prompt takes "z", the second the formula and the third the Enter that quits, which
// gives the three prompts and three intros counted at the end.
TEST_P(DialogueZoom, SetsTheScaleOfTheNextGraph) {
    memoryScreen = true;
    Type("z\r");
    Type(GetParam().typed);
    Type("log 0\r");  // no curve to cover the labels
    Type("q");
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(zoom, GetParam().zoom);
    EXPECT_TRUE(ScreenShowsText(GetParam().firstLabel)) << GetParam().firstLabel;
    EXPECT_TRUE(ScreenShowsText(GetParam().seventhLabel)) << GetParam().seventhLabel;
    // The question appears once even when blank lines come before the number: the program goes on
    // reading without asking again.
    EXPECT_EQ(Count(std::string(askZoom) + "\r\n" + standardZoom + "\r\n"), 1);
    EXPECT_EQ(Count(formulaPrompt), 3);
    EXPECT_EQ(Count(askFormula), 3);
}

// The two oversized numbers would turn into a valid 50 if their upper bits were dropped: 65586 is
// 65536 + 50, and 4294967346 is 4294967296 + 50. The expected 16 shows that the range is checked
// on the full value. The ends of the range, 1 and 200, are accepted, while 0 and 201 are not.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueZoom,
    testing::Values(ZoomCase{"fifty", "50\r", 50, "0.8", "5.6"},
                    ZoomCase{"blank_and_empty_lines_first", "\r   \r\r50\r", 50, "0.8", "5.6"},
                    ZoomCase{"rest_of_the_line_discarded", "  50  abc\r", 50, "0.8", "5.6"},
                    ZoomCase{"smallest", "1\r", 1, "40.0", "280.0"},
                    ZoomCase{"largest", "200\r", 200, "0.2", "1.4"},
                    ZoomCase{"zero", "0\r", 16, "2.5", "17.5"},
                    ZoomCase{"negative", "-5\r", 16, "2.5", "17.5"},
                    ZoomCase{"above_the_range", "201\r", 16, "2.5", "17.5"},
                    ZoomCase{"word", "abc\r", 16, "2.5", "17.5"},
                    ZoomCase{"beyond_16_bits", "65586\r", 16, "2.5", "17.5"},
                    ZoomCase{"beyond_32_bits", "4294967346\r", 16, "2.5", "17.5"}),
    [](const testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

// The second graph is opened without another "z" and has no curve over its labels. The absent
// label 2.5 belongs to the standard zoom; at zoom 50 the labels are multiples of 0.8, so it can't
// turn up by chance.
TEST_F(DialogueTest, ZoomStaysAfterItsGraph) {
    memoryScreen = true;
    for (const char* line : {"z\r", "50\r", "x\r", "q", "log 0\r", "q", "\r"}) Type(line);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(ScreenShowsText("0.8"));
    EXPECT_FALSE(ScreenShowsText("2.5"));
}

TEST_F(DialogueTest, GraphicsFailureWaitsForEnterAndEnds) {
    terminal.size = TerminalSize{15, 8, 0, 0};
    Type("sin(x)\r");
    Type("abc\r");
    Type("cos(x)\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count(formulaPrompt), 1);
    EXPECT_EQ(Count("\x1b[?1049h"), 0);
    // One line was read for the Enter, and nothing after it.
    ASSERT_EQ(terminal.input.size(), 1u);
    EXPECT_EQ(terminal.input.front().bytes, "cos(x)\r");
    // The message stands on the row below the formula, from its first column.
    const size_t message = output.find(std::string("\r\n") + graphicsFailed + "\r\n");
    ASSERT_NE(message, std::string::npos);
    VtScreen screen(15, 8);
    screen.Feed(output.substr(0, message + 2 + std::string(graphicsFailed).size()));
    int formulaRow = 0;
    for (int row = 1; row <= 8; ++row) {
        if (screen.Row(row) == "f(x):=sin(x)") formulaRow = row;
    }
    ASSERT_GT(formulaRow, 0) << screen.Dump();
    ASSERT_LE(formulaRow, 5) << screen.Dump();
    EXPECT_EQ(Rows(screen, formulaRow + 1, formulaRow + 3),
              (std::vector<std::string>{"Nepodarilo se i", "nicalizovat gra", "ficky engine."}));
}

struct GraphKeyCase {
    const char* name;
    const char* key;
};

void PrintTo(const GraphKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueGraphKey : public ProgramFixture, public testing::WithParamInterface<GraphKeyCase> {};

// The key must be swallowed whole. If only the first byte of an arrow key closed the graph, the
// rest of its sequence would show up in the next formula.
TEST_P(DialogueGraphKey, ClosesTheGraphAndNeverReachesThePrompt) {
    Type("sin(x)\r");
    Type(GetParam().key, 200);
    // The delay counts from the key before. Sent right after the lone Escape case, the x would be
    // read as Alt and x, one key, and never reach the prompt.
    Type("x", 500);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count("\x1b[?1049h"), 1);
    EXPECT_EQ(Count(formulaPrompt), 2);
    EXPECT_EQ(FinalScreen().Row(5), "f(x):=x");
    // Every key the editor takes redraws the line; only the x came to this prompt.
    const std::string prompt = OutputAfterLastPrompt();
    int redraws = 0;
    // Counts the sequences that erase to the end of the line, one for each redraw by the editor.
    for (size_t at = prompt.find("\x1b[K"); at != std::string::npos;
         at = prompt.find("\x1b[K", at + 1))
        ++redraws;
    EXPECT_EQ(redraws, 1);
    // A bell here would mean that a leftover key came to the prompt and was refused without a
    // redraw.
    EXPECT_EQ(prompt.find('\a'), std::string::npos);
}

// The keys range from one byte to six, as in "\x1b[1;5A", and each counts as a single key. The
// last one is a single character of two UTF-8 bytes, whose second byte must not be left for the
// prompt.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueGraphKey,
    testing::Values(GraphKeyCase{"letter", "q"}, GraphKeyCase{"enter", "\r"},
                    GraphKeyCase{"space", " "}, GraphKeyCase{"backspace", "\x7f"},
                    GraphKeyCase{"up", "\x1b[A"}, GraphKeyCase{"left_application_mode", "\x1bOD"},
                    GraphKeyCase{"escape", "\x1b"}, GraphKeyCase{"f1", "\x1bOP"},
                    GraphKeyCase{"f5", "\x1b[15~"}, GraphKeyCase{"f12", "\x1b[24~"},
                    GraphKeyCase{"ctrl_up", "\x1b[1;5A"}, GraphKeyCase{"alt_x", "\x1bx"},
                    GraphKeyCase{"two_byte_character", "\xc5\xa1"}),
    [](const testing::TestParamInfo<GraphKeyCase>& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    bool inputTerminal;
    TerminalSize size;
    std::vector<std::string> typed;
    int prompts;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueEndOfInput : public ProgramFixture, public testing::WithParamInterface<EndCase> {};

TEST_P(DialogueEndOfInput, QuitsWithTheTerminalRestored) {
    terminal.inputTerminal = GetParam().inputTerminal;
    terminal.size = GetParam().size;
    for (const std::string& bytes : GetParam().typed) Type(bytes);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count(formulaPrompt), GetParam().prompts);
    EXPECT_EQ(zoom, 16);
    const VtScreen screen = FinalScreen();
    EXPECT_FALSE(screen.OnAlternateScreen());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_FALSE(terminal.rawMode);
    EXPECT_TRUE(output.ends_with("\x1b[0m\x1b[?25h\x1b[J")) << "colours not reset at the end";
}

const TerminalSize terminal80x25{80, 25, 0, 0};
const TerminalSize terminal15x8{15, 8, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueEndOfInput,
    testing::Values(
        EndCase{"at_the_prompt", true, terminal80x25, {}, 1},
        EndCase{"after_typing", true, terminal80x25, {"sin"}, 1},
        EndCase{"at_the_zoom_prompt", true, terminal80x25, {"z\r"}, 2},
        EndCase{"within_the_zoom_entry", true, terminal80x25, {"z\r", "\r  5"}, 2},
        EndCase{"while_the_graph_shows", true, terminal80x25, {"sin(x)\r"}, 2},
        EndCase{"after_an_escape_on_the_graph", true, terminal80x25, {"sin(x)\r", "\x1b"}, 2},
        EndCase{"after_the_graphics_failure", true, terminal15x8, {"sin(x)\r"}, 1},
        EndCase{"file_at_the_prompt", false, terminal80x25, {}, 1},
        EndCase{"file_last_line_without_its_end", false, terminal80x25, {"sin(x)"}, 2},
        EndCase{"file_at_the_zoom_prompt", false, terminal80x25, {"z\n"}, 2},
        EndCase{"file_while_the_graph_shows", false, terminal80x25, {"sin(x)\n"}, 2}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

struct WayOutCase {
    const char* name;
    TerminalSize size;
    bool withoutHelp;
    std::vector<std::string> typed;
    int exitCode;
    std::vector<std::string> lastRows;  // what stands just above the shell's prompt
};

void PrintTo(const WayOutCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueWayOut : public ProgramFixture, public testing::WithParamInterface<WayOutCase> {};

// The shell writes its prompt where the program left the cursor: on a clean row just below the
// last line the program wrote, in its own colours, with nothing of the intro below it.
TEST_P(DialogueWayOut, LeavesACleanAreaBelowTheLastLine) {
    terminal.size = GetParam().size;
    if (GetParam().withoutHelp) RemoveHelp();
    for (const std::string& bytes : GetParam().typed) Type(bytes);
    EXPECT_EQ(Run(), GetParam().exitCode);
    VtScreen screen = FinalScreen();
    EXPECT_EQ(screen.CursorColumn(), 1);
    screen.Feed("$ ");
    const int shell = screen.CursorRow();
    EXPECT_EQ(screen.Row(shell), "$") << screen.Dump();
    EXPECT_EQ(screen.ColorAt(1, shell), 0) << "colours left set";
    for (int row = shell + 1; row <= GetParam().size.rows; ++row)
        EXPECT_EQ(screen.Row(row), "") << "row " << row << " left over:\n" << screen.Dump();
    std::vector<std::string> lastRows = GetParam().lastRows;
    // The line of a missing help.txt goes on with the folders looked in, which vary.
    if (GetParam().withoutHelp) lastRows = WrappedRows(MissingHelpLine(), GetParam().size.columns);
    ASSERT_EQ(lastRows.front().rfind(GetParam().lastRows.front(), 0), 0u);
    const int count = static_cast<int>(lastRows.size());
    ASSERT_GT(shell, count) << screen.Dump();
    EXPECT_EQ(Rows(screen, shell - count, shell - 1), lastRows) << screen.Dump();
    // The text stands where it stood, in the terminal's own colours, on every row. A window too
    // small for the intro scrolls it, and what scrolled off the top keeps its colours in the
    // scrollback; in one that holds it nothing reaches the scrollback.
    const VtScreen end = FinalScreen();
    if (GetParam().size.rows >= 25) {
        EXPECT_EQ(end.FirstColoredCell(), "") << screen.Dump();
    }
    for (int row = 1; row <= GetParam().size.rows; ++row) {
        for (int column = 1; column <= GetParam().size.columns; ++column) {
            ASSERT_EQ(end.ColorAt(column, row) + end.BackgroundAt(column, row), 0)
                << "row " << row << ", column " << column << "\n"
                << screen.Dump();
        }
    }
}

// Graph after graph, the intro drawn anew each time: none of the program's screens reaches the
// scrollback, and at the end no row keeps its colours; the last intro stands as it stood.
TEST_F(DialogueTest, LeavesNoRowInItsColoursNorInTheScrollback) {
    for (const char* keys : {"sin(x)\r", "q", "z\r", "32\r", "x^2\r", "q", "\r"}) Type(keys);
    EXPECT_EQ(Run(), 0);
    const VtScreen before = ScreenBeforeTheWayOut();
    EXPECT_EQ(before.BackgroundAt(80, 25), 40) << "the text screen is black";
    const VtScreen screen = FinalScreen();
    EXPECT_EQ(screen.FirstColoredCell(), "") << screen.Dump();
    EXPECT_EQ(screen.ScrollbackRows(), 0) << screen.ScrollbackRow(1);
    EXPECT_EQ(Rows(screen, 1, 5), Rows(before, 1, 5));
    EXPECT_EQ(screen.Row(1), titleLine);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueWayOut,
    testing::Values(
        WayOutCase{
            "empty_line", terminal80x25, false, {"\r"}, 0, {askFormula, howToQuit, "f(x):="}},
        WayOutCase{"end_of_input_at_the_prompt", terminal80x25, false, {"si"}, 0, {"f(x):=si"}},
        // The graph closes at the end of input, and the next prompt meets it again.
        WayOutCase{"end_of_input_on_the_graph",
                   terminal80x25,
                   false,
                   {"sin(x)\r"},
                   0,
                   {askFormula, howToQuit, "f(x):="}},
        WayOutCase{"formula_error",
                   terminal80x25,
                   false,
                   {"x)\r"},
                   0,
                   {"f(x):=x)", "Doslo k chybe: Chyba pri zpracovani zapisu funkce"}},
        WayOutCase{"graphics_failure",
                   terminal15x8,
                   false,
                   {"sin(x)\r", "\r"},
                   0,
                   {"nicalizovat gra", "ficky engine.", ""}},
        WayOutCase{"help_missing",
                   terminal80x25,
                   true,
                   {},
                   2,
                   {"Runtime error 2: help.txt: soubor neexistuje"}}),
    [](const testing::TestParamInfo<WayOutCase>& info) { return std::string(info.param.name); });

// The parts in shown are matched in order, while anything in neverShown fails the test wherever it
// stands.
struct ShownInputCase {
    const char* name;
    bool outputTerminal;
    std::string input;
    std::vector<std::string> shown;       // each in the output, in this order
    std::vector<std::string> neverShown;  // none of them anywhere in the output
};

void PrintTo(const ShownInputCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueShownInput : public ProgramFixture,
                           public testing::WithParamInterface<ShownInputCase> {};

// A line from input that is no terminal stands after its prompt as if it had been typed, with
// its line end, so that the output tells which picture belongs to which line; it is not edited
// in place, and what it holds cannot steer the terminal.
TEST_P(DialogueShownInput, StandsAfterItsPrompt) {
    terminal.inputTerminal = false;
    terminal.outputTerminal = GetParam().outputTerminal;
    Type(GetParam().input);
    EXPECT_EQ(Run(), 0);
    size_t at = 0;
    for (const std::string& part : GetParam().shown) {
        // Each search starts where the last match ended, so the parts can't overlap or come in
        // another order.
        const size_t found = output.find(part, at);
        ASSERT_NE(found, std::string::npos)
            << "no " << testing::PrintToString(part) << " after byte " << at << " of:\n"
            << output;
        at = found + part.size();
    }
    for (const std::string& part : GetParam().neverShown)
        EXPECT_EQ(output.find(part), std::string::npos) << testing::PrintToString(part);
    // The line editor erases to the end of the line when it redraws; its sequence must be absent
    // because these lines are written once and not edited.
    EXPECT_EQ(Count("\x1b[K"), 0);
}

// Line end as a terminal gets it. The cases written into a pipe expect a bare newline instead.
const std::string lineEnd = "\r\n";
const std::string prompt = formulaPrompt;

// The two line ends in a row after the standard zoom are that line's own end and the echo of the
// empty line. With CRLF input a kept carriage return would show as "?", hence the unwanted
// "sin(x)?". The control character text is split after "\x9b" because a hex escape takes in every
// hex digit that follows and would swallow the "31".
INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueShownInput,
    testing::Values(
        ShownInputCase{"formulas_one_a_prompt",
                       true,
                       "x+7.5\nsin(x)\n\n",
                       {prompt + "x+7.5" + lineEnd, "\x1b[?1049h", prompt + "sin(x)" + lineEnd,
                        "\x1b[?1049h", prompt + lineEnd},
                       {}},
        ShownInputCase{
            "into_a_pipe", false, "x^2\n\n", {prompt + "x^2\n", "*", prompt + "\n"}, {"\x1b"}},
        ShownInputCase{"zoom_and_its_number",
                       true,
                       "z\n\n  50 more\n1/x\n",
                       {prompt + "z" + lineEnd, askZoom, standardZoom, lineEnd + lineEnd,
                        "  50 more" + lineEnd, prompt + "1/x" + lineEnd},
                       {}},
        ShownInputCase{"zoom_into_a_pipe",
                       false,
                       "zoom\n200\n",
                       {prompt + "zoom\n", std::string(standardZoom) + "\n200\n", prompt + "\n"},
                       {}},
        ShownInputCase{"crlf_line_ends",
                       true,
                       "sin(x)\r\n\r\n",
                       {prompt + "sin(x)" + lineEnd, prompt + lineEnd},
                       {"sin(x)?"}},
        ShownInputCase{"last_line_without_its_end",
                       true,
                       "cos(x)",
                       {prompt + "cos(x)" + lineEnd, prompt + lineEnd},
                       {}},
        // Escapes, C0 controls, DEL and C1 in UTF-8 shown as help.txt shows them; printable UTF-8
        // and tabs pass.
        ShownInputCase{"control_characters",
                       true,
                       "x\x1b[6n\x1b]0;title\x07\xc2\x9b"
                       "31m\x7f\tu\xc3\xa9\n",
                       {prompt + "x?[6n?]0;title??31m?\tu\xc3\xa9" + lineEnd},
                       {"\x1b[6n", "\x1b]", "\x07", "\xc2\x9b", "\x7f"}},
        // What is kept of a longer line, as the prompt keeps it.
        ShownInputCase{"longer_than_a_formula",
                       true,
                       std::string(80, '1') + "23\n",
                       {prompt + std::string(80, '1') + lineEnd},
                       {std::string(80, '1') + "2"}}),
    [](const testing::TestParamInfo<ShownInputCase>& info) {
        return std::string(info.param.name);
    });

// The same three formulas go to a pipe as text and to a terminal as braille; only the terminal has
// an alternate screen to switch to, once for each graph.
struct FileCase {
    const char* name;
    bool outputTerminal;
    const char* graphMark;  // what each picture holds: braille dots or the stars of the text
    int screenSwitches;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueFileOfFormulas : public ProgramFixture,
                               public testing::WithParamInterface<FileCase> {};

// Nobody presses a key in a file: every line is a formula of its own, plotted in turn.
TEST_P(DialogueFileOfFormulas, PlotsOneFormulaALine) {
    terminal.inputTerminal = false;
    terminal.outputTerminal = GetParam().outputTerminal;
    Type("sin(x)\nx^2\ntan x\n");
    EXPECT_EQ(Run(), 0);
    // All lines were read: closing a graph took no line away from the formulas.
    EXPECT_TRUE(terminal.input.empty());
    EXPECT_EQ(Count(formulaPrompt), 4);
    EXPECT_EQ(Count("\x1b[?1049h"), GetParam().screenSwitches);
    std::vector<std::string> graphs;
    // Cuts the output from one prompt up to the next. The four prompts give three pieces, each
    // with the formula as shown, its graph and the start of the next intro.
    size_t at = output.find(formulaPrompt);
    for (int n = 0; n < 3; ++n) {
        const size_t next = output.find(formulaPrompt, at + 1);
        ASSERT_NE(next, std::string::npos);
        graphs.push_back(output.substr(at, next - at));
        at = next;
    }
    for (const std::string& graph : graphs)
        EXPECT_NE(graph.find(GetParam().graphMark), std::string::npos) << graph;
    EXPECT_NE(graphs[0], graphs[1]);
    EXPECT_NE(graphs[1], graphs[2]);
    EXPECT_NE(graphs[0], graphs[2]);
}

// "\xe2\xa0" is how the first 64 braille characters, from U+2800 on, begin in UTF-8, so one such
// character in the piece is enough.
INSTANTIATE_TEST_SUITE_P(Dialogue, DialogueFileOfFormulas,
                         testing::Values(FileCase{"into_a_pipe", false, "*", 0},
                                         FileCase{"onto_a_terminal", true, "\xe2\xa0", 3}),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

// The echo is checked byte for byte, and the row is what those bytes leave on the screen: two
// different echoes may end in the same row.
struct DumbTypingCase {
    const char* name;
    const char* typed;
    const char* echo;  // what follows the prompt
    const char* row;   // the prompt's row once the line is taken
};

void PrintTo(const DumbTypingCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueDumbTerminal : public ProgramFixture,
                             public testing::WithParamInterface<DumbTypingCase> {};

// TERM=dumb in a real terminal: what is typed is shown without any escape sequence.
TEST_P(DialogueDumbTerminal, ShowsWhatIsTyped) {
    terminal.environment = {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}};
    Type(GetParam().typed);
    Type("q");
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
    EXPECT_EQ(Count(formulaPrompt + std::string(GetParam().echo) + "\n"), 1);
    const size_t lineEnd = output.find('\n', output.find(formulaPrompt));
    ASSERT_NE(lineEnd, std::string::npos);
    VtScreen screen(terminal.size.columns, terminal.size.rows);
    screen.Feed(output.substr(0, lineEnd));
    EXPECT_EQ(screen.Row(screen.CursorRow()), GetParam().row) << screen.Dump();
}

// Editing is done with backspaces and rewriting. Left in "sin()" sends one backspace; x then
// writes "x)" and steps back over the bracket, and Enter writes the bracket again to reach the end
// of the line. Ctrl-U on "cos" steps back three, writes three blanks and steps back three again.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueDumbTerminal,
    testing::Values(
        DumbTypingCase{"typing", "sin(x)\r", "sin(x)", "f(x):=sin(x)"},
        DumbTypingCase{"backspace", "sinx\x7f(x)\r", "sinx\b \b(x)", "f(x):=sin(x)"},
        DumbTypingCase{"left_then_insert", "sin()\x1b[Dx\r", "sin()\bx)\b)", "f(x):=sin(x)"},
        DumbTypingCase{"ctrl_u", "cos\x15sin(x)\r", "cos\b\b\b   \b\b\bsin(x)", "f(x):=sin(x)"}),
    [](const testing::TestParamInfo<DumbTypingCase>& info) {
        return std::string(info.param.name);
    });

// Escape sequences need a terminal at the output and a TERM other than dumb; each case breaks at
// least one of these conditions.
struct PlainCase {
    const char* name;
    bool inputTerminal;
    bool outputTerminal;
    const char* term;
    std::vector<std::string> typed;
};

void PrintTo(const PlainCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueWithoutEscapes : public ProgramFixture,
                               public testing::WithParamInterface<PlainCase> {};

TEST_P(DialogueWithoutEscapes, WritesNoEscapeSequence) {
    terminal.inputTerminal = GetParam().inputTerminal;
    terminal.outputTerminal = GetParam().outputTerminal;
    // The locale stays UTF-8, so the plain stars expected below come from the missing terminal
    // abilities and not from the character set.
    terminal.environment = {{"TERM", GetParam().term}, {"LANG", "C.UTF-8"}};
    for (const std::string& bytes : GetParam().typed) Type(bytes);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_EQ(Count(formulaPrompt), 2);
    EXPECT_EQ(Count(askFormula), 2);
    EXPECT_EQ(Count(ProjectHelp().front()), 2);
    // The graph came as text between the two prompts.
    const size_t first = output.find(formulaPrompt);
    // With exactly two prompts, the text from the first to the last holds the one graph.
    const std::string between = output.substr(first, output.rfind(formulaPrompt) - first);
    EXPECT_NE(between.find('*'), std::string::npos) << between;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueWithoutEscapes,
    testing::Values(
        PlainCase{"pipes", false, false, "xterm-256color", {"sin(x)\n", "\n", "\n"}},
        PlainCase{"output_to_a_pipe", true, false, "xterm-256color", {"sin(x)\r", "q", "\r"}},
        PlainCase{"dumb_terminal", true, true, "dumb", {"sin(x)\r", "q", "\r"}},
        PlainCase{
            "dumb_terminal_input_from_a_file", false, true, "dumb", {"sin(x)\n", "\n", "\n"}}),
    [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

}  // namespace
