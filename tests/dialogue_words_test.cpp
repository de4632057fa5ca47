// The whole program with the graph in words (KRIVKA_DISPLAY=describe): read top to bottom, as a
// screen reader reads it, on a terminal and from a pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/title.h"
#include "tests/support/program_fixture.h"

namespace {

using DialogueWords = ProgramFixture;

const char* const askFormula = "Zadejte predpis pro funkci f(x).";
const char* const howToQuit =
    "Pokud chcete skoncit, stisknete pouze Enter. Zadejte 'z' pro zmenu priblizeni.";
const char* const sineWindow = "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.";
const char* const sineZeros = "Nuly (13): od x = -18.85 do 18.85 po 3.14.";

std::vector<std::string> ProjectHelp() {
    return ReadTextLines(KRIVKA_SOURCE_DIR "/help.txt");
}

// The output as lines, the line ends of either kind taken off.
std::vector<std::string> Lines(const std::string& output) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : output) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    lines.push_back(line);
    return lines;
}

// The intro of a run in words, up to its first prompt.
std::vector<std::string> FirstIntro() {
    std::vector<std::string> intro{titleLine, "", askFormula, howToQuit, ""};
    for (const std::string& line : ProjectHelp()) intro.push_back(line);
    intro.push_back("");
    return intro;
}

TEST_F(DialogueWords, FromAPipeTheWordsFollowTheTranscriptLineAndTheHelpComesOnce) {
    terminal.inputTerminal = false;
    terminal.outputTerminal = false;
    terminal.environment["KRIVKA_DISPLAY"] = "describe";
    Type("sin(x)\nlog x\n\n");
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> expected = FirstIntro();
    expected.push_back("f(x):=sin(x)");
    const std::vector<std::string> lines = Lines(output);
    ASSERT_GT(lines.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_EQ(lines[expected.size()], sineWindow);
    EXPECT_EQ(Count(sineZeros), 1);
    // Then a line between, the next prompt alone, the next words, and the last prompt.
    const std::string next =
        "\nf(x):=log x\nOkno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
        "Bez hodnoty: x od -20.00 do 0.00.\n";
    EXPECT_EQ(Count(".\n" + next), 1) << output;
    EXPECT_TRUE(output.ends_with(".\n\nf(x):=\n")) << output;
    EXPECT_EQ(Count(ProjectHelp().front()), 1);
    EXPECT_EQ(Count(askFormula), 1);
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

TEST_F(DialogueWords, OnATerminalTheWordsStayUntilAKeyWithNoCursorMovementOrColour) {
    terminal.environment["KRIVKA_DISPLAY"] = "describe";
    // The q closes the first graph: were the graph not waiting for it, it would be a formula.
    for (const char* line : {"sin(x)\r", "q", "x^2-3*x\r", " ", "\r"}) Type(line, 50);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count("f(x):="), 3);
    EXPECT_EQ(Count("f(x):=q"), 0);
    EXPECT_EQ(Count(sineZeros + std::string("\r\n")), 1);
    EXPECT_EQ(Count("Nuly: x = 0.00, 3.00.\r\n"), 1);
    EXPECT_EQ(Count(ProjectHelp().front()), 1);
    // Neither the graphics screen nor a clearing, a cursor move or a colour: the terminal has
    // nothing but the words, in reading order.
    // The typed line is echoed as typed. Only the restore at the end writes escapes.
    const std::string beforeRestore = output.substr(0, output.rfind("\x1b[0m"));
    EXPECT_EQ(beforeRestore.find('\x1b'), std::string::npos) << testing::PrintToString(output);
    EXPECT_EQ(Count("f(x):=sin(x)\r\nOkno:"), 1);
    const std::vector<std::string> lines = Lines(output);
    const std::vector<std::string> intro = FirstIntro();
    ASSERT_GT(lines.size(), intro.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + intro.size()), intro);
    // The words of the first graph come after its formula and before the next prompt.
    const size_t words = output.find(sineWindow);
    ASSERT_NE(words, std::string::npos);
    const size_t firstPrompt = output.find("f(x):=");
    const size_t secondPrompt = output.find("f(x):=", firstPrompt + 1);
    EXPECT_LT(output.find("sin(x)", firstPrompt), words);
    EXPECT_LT(words, secondPrompt);
    EXPECT_LT(secondPrompt, output.find("Nuly: x = 0.00, 3.00."));
}

// Chosen only when named: the other ways the display is chosen keep their pictures.
struct UnnamedCase {
    const char* display;
    bool pipe;
    const char* term;
};

class DialogueWordsUnnamed : public ProgramFixture,
                             public testing::WithParamInterface<UnnamedCase> {};

TEST_P(DialogueWordsUnnamed, KeepsThePicture) {
    memoryScreen = false;
    terminal.inputTerminal = !GetParam().pipe;
    terminal.outputTerminal = !GetParam().pipe;
    terminal.environment["TERM"] = GetParam().term;
    if (GetParam().display != nullptr) terminal.environment["KRIVKA_DISPLAY"] = GetParam().display;
    Type(GetParam().pipe ? "sin(x)\n\n" : "sin(x)\r");
    if (!GetParam().pipe) Type(" ", 50);
    if (!GetParam().pipe) Type("\r", 100);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count("Okno:"), 0);
    EXPECT_EQ(Count("Nuly"), 0);
    // The picture's labels are there instead.
    EXPECT_GE(Count("2.5"), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DialogueWordsUnnamed,
                         testing::Values(UnnamedCase{nullptr, true, "xterm"},
                                         UnnamedCase{"auto", true, "xterm"},
                                         UnnamedCase{nullptr, false, "dumb"},
                                         UnnamedCase{"auto", false, "xterm-256color"}));

}  // namespace
