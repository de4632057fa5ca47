// The terminal's modes over the whole dialogue: raw mode is taken before anything is written,
// wherever the terminal is an input, whether it is probed for what it can show or not.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/program_fixture.h"

namespace {

struct ModesCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool inputTerminal;
    bool raw;  // raw mode first of all; else never
};

void PrintTo(const ModesCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalModes : public ProgramFixture, public testing::WithParamInterface<ModesCase> {};

// A key typed while the intro is written is neither echoed by the terminal at the cursor of the
// moment nor shown a second time by the prompt.
TEST_P(TerminalModes, RawModeComesBeforeTheFirstByte) {
    terminal.environment = GetParam().environment;
    terminal.inputTerminal = GetParam().inputTerminal;
    Type(GetParam().inputTerminal ? "sin(x)\r" : "sin(x)\n");
    Type(GetParam().inputTerminal ? "q\r" : "\n");
    EXPECT_EQ(Run(), 0);
    ASSERT_GT(Count(formulaPrompt), 0);
    if (GetParam().raw) {
        EXPECT_EQ(terminal.writtenBeforeRaw, 0u) << output.substr(0, terminal.writtenBeforeRaw);
    } else {
        EXPECT_EQ(terminal.writtenBeforeRaw, std::string::npos);
    }
    EXPECT_FALSE(terminal.rawMode) << "left in raw mode";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, TerminalModes,
    testing::Values(
        ModesCase{
            "probing_the_terminal", {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}, true, true},
        ModesCase{"display_named",
                  {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"KRIVKA_DISPLAY", "braille"}},
                  true,
                  true},
        ModesCase{"pixels_named",
                  {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"KRIVKA_DISPLAY", "sixel"}},
                  true,
                  true},
        ModesCase{"dumb_terminal", {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}}, true, true},
        ModesCase{
            "input_from_a_file", {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}, false, false}),
    [](const testing::TestParamInfo<ModesCase>& info) { return std::string(info.param.name); });

}  // namespace
