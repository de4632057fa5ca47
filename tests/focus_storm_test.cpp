// A burst of focus reports from tmux while a graph is shown through it, on the tests' virtual
// clock: one redraw once the burst settles, with one wait for tmux's status report, and a key
// in the burst closes the graph at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/escapes.h"
#include "tests/support/multiplexer_model.h"
#include "tests/support/program_fixture.h"

namespace {

// The pane's answer: passthrough and focus events on, one kitty client.
const char* const paneAnswer = "1|1|0|0|on|bottom|1|xterm-kitty|bpaste,focus,title||4242\n";

class FocusStorm : public ProgramFixture {
  protected:
    // tmux answers its own device attributes and, where statusAnswered, its status report at
    // once; the kitty outside answers what is passed on to it a little later.
    void StartInTmux(bool statusAnswered) {
        terminal.environment.erase("KRIVKA_DISPLAY");
        terminal.environment["TMUX"] = "/tmp/tmux-0/default,4242,0";
        terminal.environment["TERM"] = "tmux-256color";
        terminal.commandRunner = [](const std::vector<std::string>& argv, std::string& out) {
            if (argv.empty() || argv[0] != "tmux") return false;
            out = paneAnswer;
            return true;
        };
        terminal.responder = [this, statusAnswered](const std::string& written,
                                                    ScriptedTerminal& t) {
            // The answers come before whatever is typed later.
            const MultiplexerView view = ThroughTmux(written);
            tmuxReads += view.own;
            if (view.outside.find("\x1b_Gi=31") != std::string::npos)
                t.input.push_front({"\x1b_Gi=31;OK\x1b\\\x1b[6;20;9t\x1b[?62;c\x1b[0n", 5});
            if (view.own.find("\x1b[c") != std::string::npos) t.input.push_front({"\x1b[?1;2c"});
            if (statusAnswered && view.own.find("\x1b[5n") != std::string::npos)
                t.input.push_front({"\x1b[0n"});
            // The way out draws the text screen again, its prompt with it: not a prompt shown.
            const bool wayOut =
                written.find(std::string(resetColors) += clearScreenInPlace) != std::string::npos;
            if (written.find(formulaPrompt) != std::string::npos && !wayOut)
                promptsAt.push_back(t.clock);
        };
        Type("sin(x)\r", 100);
    }

    // Focus reports, a pair every 2 ms: 1000 reports a second; returns the time they take.
    int Storm(int pairs) {
        for (int i = 0; i < pairs; ++i) Type("\x1b[O\x1b[I", 2);
        return 2 * pairs;
    }

    int Pictures() const { return Count("_Ga=T"); }
    // The status reports tmux was asked for itself (the probe's last one is passed on).
    int StatusReports() const {
        int count = 0;
        for (size_t at = tmuxReads.find("\x1b[5n"); at != std::string::npos;
             at = tmuxReads.find("\x1b[5n", at + 1))
            ++count;
        return count;
    }

    std::string tmuxReads;
    std::vector<long long> promptsAt;
};

TEST_F(FocusStorm, ABurstGivesOneRedrawOnceItSettles) {
    StartInTmux(true);
    Type("", 1000);  // the graph is shown
    Storm(500);
    Type(" ", 1000);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    // The first picture and one redraw, each after one status report.
    EXPECT_EQ(Pictures(), 2);
    EXPECT_EQ(StatusReports(), 2);
}

TEST_F(FocusStorm, AKeyInTheBurstClosesTheGraphAtOnce) {
    StartInTmux(true);
    Type("", 1000);
    const long long keyAt = 100 + 1000 + Storm(250);
    Type(" ");
    Storm(250);
    Type("\r", 100);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(promptsAt.size(), 2u);
    EXPECT_LE(promptsAt[1] - keyAt, 100);
    EXPECT_EQ(Pictures(), 1);
}

// Where tmux leaves the status report unanswered, the one redraw waits for it as long as it may,
// and a key meanwhile is not held behind it.
TEST_F(FocusStorm, AKeyDuringTheWaitForAnUnansweredStatusReportClosesTheGraphAtOnce) {
    StartInTmux(false);
    Type("", 1000);
    const long long keyAt = 100 + 1000 + Storm(20) + 100;
    Type(" ", 100);
    Type("\r", 100);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(promptsAt.size(), 2u);
    EXPECT_LE(promptsAt[1] - keyAt, 100);
    // The first picture's wait, and the redraw's.
    EXPECT_EQ(StatusReports(), 2);
}

}  // namespace
