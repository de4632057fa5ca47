// A long session cut off anywhere: the program always ends by itself, with code 0.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/run_state.h"
#include "tests/support/program_fixture.h"

namespace {

// Replays a scripted session cut off after every possible number of bytes, from none to all of
// them, once as a pipe and once as a terminal. Each cut starts from a reset state, and Run must
// return 0 with raw mode off.
const std::string session =
    "sin(x)\n \nz\n\n  32  x\nx^2-3*x\n\x1b[A\nz\nabc\n1/x\nq\n\x1b[B(x+1\n~x\n   \n2*~3\n\n";

class DialoguePrefix : public ProgramFixture, public testing::WithParamInterface<bool> {};

TEST_P(DialoguePrefix, EveryCutOfALongSessionEnds) {
    const bool fromTerminal = GetParam();
    for (size_t length = 0; length <= session.size(); ++length) {
        ResetRunState();
        terminal.input.clear();
        terminal.output.clear();
        terminal.inputTerminal = fromTerminal;
        terminal.outputTerminal = fromTerminal;
        memoryScreen = true;
        std::string typed = session.substr(0, length);
        if (fromTerminal) {
            // Enter in raw mode arrives as a carriage return, while a file ends its lines with a
            // newline, so only the terminal variant has its line ends converted.
            for (char& c : typed) c = c == '\n' ? '\r' : c;
        }
        Type(typed);
        ASSERT_EQ(Run(), 0) << "cut after " << length << " bytes";
        ASSERT_TRUE(ended) << "cut after " << length << " bytes";
        EXPECT_FALSE(terminal.rawMode) << "cut after " << length << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DialoguePrefix, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "terminal" : "pipe";
                         });

}  // namespace
