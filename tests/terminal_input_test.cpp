// The whole program against mangled and cut replies of the terminal, and against pastes.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/keyboard.h"
#include "tests/support/program_fixture.h"

namespace {

using TerminalInput = ProgramFixture;

std::string Bytes(const char* text, size_t length) {
    return std::string(text, length);
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(TerminalInput, MangledRepliesNeverReachTheFormulaOrCloseTheGraph) {
    Type("si");
    Type("\x9b?62;4c");
    Type(Bytes("\x1b[?62;\0 4c", 10));
    Type("\x1b\x1b\x1b[\x1bO\x1b]\x07\x1b[?;;;;;c");
    Type("n(x)");
    Type("\x1b[?62;");  // never ends: the Enter after it is Enter all the same
    Type("\r", 500);
    Type("\x1b[?1;", 500);  // the same on the graph: the q closes it, the reply does not
    Type("q", 500);
    Type("\r", 100);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreenBefore("\x1b[?1049h", 1).Row(5), "f(x):=sin(x)");
    EXPECT_EQ(Count("\x1b[?1049h"), 1);
    EXPECT_GE(terminal.clock, 1500);  // the graph stayed until the q
    EXPECT_EQ(Count(formulaPrompt), 2);
    EXPECT_EQ(FinalScreen().Row(5), "f(x):=");
}

TEST_F(TerminalInput, ALongEightBitAttributesReplyStillChoosesSixelAtOnce) {
    terminal.environment.erase("KRIVKA_DISPLAY");
    terminal.responder = [](const std::string& written, ScriptedTerminal& t) {
        if (written.find("\x1b[c") != std::string::npos) {
            std::string attributes = "\x9b?62;4";
            for (int i = 0; i < 300; ++i) attributes += ";1";
            t.Type(attributes + "c");
        }
    };
    Type("sin(x)\r");
    terminal.endWhenEmpty = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(output.find("\x1bP0;0;0q"), std::string::npos) << "no Sixel picture";
    EXPECT_LT(terminal.clock, 1000) << "waited for an answer that had come";
}

// A megabyte pasted at the prompt: the line keeps its 80 characters, and the terminal gets one
// bell and at most one drawing of the line per read, not one for every character.
TEST_F(TerminalInput, APasteCostsWhatItHolds) {
    const std::string paste(1 << 20, '7');
    Type(paste);
    Type("\r");
    Type("q");
    Type("\r");
    EXPECT_EQ(Run(), 0);
    const size_t prompt = output.find(formulaPrompt);
    const size_t graph = output.find("\x1b[?1049h");
    ASSERT_NE(prompt, std::string::npos);
    ASSERT_NE(graph, std::string::npos);
    const std::string atThePrompt = output.substr(prompt, graph - prompt);
    EXPECT_LT(atThePrompt.size(), 4096u);
    // The terminal passes at most 4096 bytes a read: 256 reads, one bell each at most.
    const int bells = Occurrences(atThePrompt, "\a");
    EXPECT_GE(bells, 1);
    EXPECT_LE(bells, 256);
    EXPECT_EQ(ScreenBefore("\x1b[?1049h", 1).Row(5), "f(x):=" + std::string(74, '7'));
    EXPECT_EQ(ScreenBefore("\x1b[?1049h", 1).Row(6), std::string(6, '7'));
}

// A file of one endless line: what is kept of it stays small however long it runs, the line ends
// where the file's line ends, and the lines after it are read as they are.
TEST(InputFromAFile, AnEndlessLineKeepsOnlyItsStart) {
    ScriptedTerminal file;
    file.inputTerminal = false;
    ScriptedTerminalScope scope(file);
    const std::string endless(3 << 20, 'x');
    for (size_t at = 0; at < endless.size(); at += 1 << 16) file.Type(endless.substr(at, 1 << 16));
    file.Type("\nsin(x)\n\n");
    std::string line;
    ASSERT_TRUE(ReadInputLine(line));
    EXPECT_LE(line.size(), 4096u);
    EXPECT_EQ(line, std::string(line.size(), 'x'));
    EXPECT_GE(line.size(), 80u);
    ASSERT_TRUE(ReadInputLine(line));
    EXPECT_EQ(line, "sin(x)");
    ASSERT_TRUE(ReadInputLine(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(ReadInputLine(line));
}

}  // namespace
