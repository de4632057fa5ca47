// The whole program probes the terminal for what it can show before the intro screen and takes the
// replies in while the first formula is typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_fixture.h"

namespace {

const char* const probes = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;4;0S\x1b[c";

class DialogueProbe : public ProgramFixture {
  protected:
    DialogueProbe() { terminal.environment.erase("KRIVKA_DISPLAY"); }

    // The terminal replies to the probes with reply, delayMs later, or never (empty); the virtual
    // time when a write first held marker is kept.
    void Terminal(const std::string& reply, int delayMs, const std::string& marker) {
        terminal.responder = [this, reply, delayMs, marker](const std::string& written,
                                                            ScriptedTerminal& t) {
            if (!reply.empty() && written.find("\x1b[c") != std::string::npos)
                t.input.push_front({reply, delayMs});
            if (shownAt < 0 && written.find(marker) != std::string::npos) shownAt = t.clock;
        };
    }

    long long shownAt = -1;
};

TEST_F(DialogueProbe, ReplyingTerminalIsProbedBeforeTheIntroAndShowsTheFirstGraphAtOnce) {
    Terminal("\x1b[?63;1;2;4c", 200, "\x1bP0;0;0q");
    Type("sin", 100);  // after the reply, at 200 ms
    Type("(x)\r", 500);
    Type(" ", 3000);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    // The probes come first, and the intro's clearing after them.
    EXPECT_EQ(output.rfind(probes, 0), 0u);
    EXPECT_EQ(Count("\x1b[c"), 1);
    EXPECT_LT(output.find(probes), output.find("\x1b[H\x1b[2J"));
    EXPECT_EQ(shownAt, 800);  // a Sixel picture as Enter came, without waiting
    const VtScreen prompt = PromptScreens().front();
    EXPECT_FALSE(prompt.OnAlternateScreen());
    EXPECT_EQ(ScreenBefore("\x1b[?1049h", 1).Row(5), "f(x):=sin(x)");
}

TEST_F(DialogueProbe, SilentTerminalShowsTheFirstGraphWhenTypingTookLongerThanTheWait) {
    terminal.endWhenEmpty = false;
    Terminal("", 0, "\x1b[?1049h");
    Type("sin(x)\r", 1500);
    Type(" ", 100);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(output.rfind(probes, 0), 0u);
    EXPECT_EQ(shownAt, 1500);  // braille, with nothing left to wait for
    EXPECT_EQ(ScreenBefore("\x1b[?1049h", 1).Row(5), "f(x):=sin(x)");
}

TEST_F(DialogueProbe, SilentTerminalQuicklyTypedWaitsForTheRestOfTheSecond) {
    terminal.endWhenEmpty = false;
    Terminal("", 0, "\x1b[?1049h");
    Type("x\r", 400);
    Type(" ", 2000);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(shownAt, 1000);
}

// Every reply the probes get, the device attributes last.
const char* const replies = "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4c";

// What the terminal still holds for whoever reads it next: the shell, after the end.
std::string LeftInTheInput(const ScriptedTerminal& terminal) {
    std::string left;
    for (const InputChunk& chunk : terminal.input) left += chunk.bytes;
    return left;
}

struct OwedCase {
    const char* name;
    bool withoutHelp;
    std::vector<std::string> typed;  // at once, before the replies
    int exitCode;
};

void PrintTo(const OwedCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogueOwedReplies : public DialogueProbe, public testing::WithParamInterface<OwedCase> {};

// A terminal that replies in 0.3 s, as over ssh, and the user who typed a command for the shell
// right after: the program ends before the replies come, takes them in on its way out and leaves
// the command where the shell reads it.
TEST_P(DialogueOwedReplies, AreTakenInOnTheWayOutAndWhatFollowsIsLeft) {
    if (GetParam().withoutHelp) RemoveHelp();
    for (const std::string& bytes : GetParam().typed) Type(bytes);
    Type(std::string(replies) + "ls\r", 300);
    EXPECT_EQ(Run(), GetParam().exitCode);
    EXPECT_EQ(LeftInTheInput(terminal), "ls\r");
    EXPECT_EQ(terminal.clock, 300);
    EXPECT_FALSE(terminal.rawMode);
    // The screen was put back before the wait, and nothing after it.
    EXPECT_TRUE(output.ends_with("\x1b[0m\x1b[?25h\x1b[J")) << "restored after the wait";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, DialogueOwedReplies,
    testing::Values(OwedCase{"enter_alone", false, {"\r"}, 0},
                    OwedCase{"help_missing", true, {}, 2},
                    OwedCase{"formula_error", false, {"x)\r"}, 0},
                    OwedCase{"enter_alone_after_the_zoom", false, {"z\r", "5\r", "\r"}, 0},
                    // The first bytes of the replies came with the Enter.
                    OwedCase{"replies_begun", false, {"\r\x1b_Gi=31;O"}, 0}),
    [](const testing::TestParamInfo<OwedCase>& info) { return std::string(info.param.name); });

TEST_F(DialogueProbe, OnTheWayOutASilentTerminalIsWaitedForOnlyAsLongAsTheProbeWaits) {
    terminal.endWhenEmpty = false;
    Type("\r", 400);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(terminal.clock, 1000);
}

TEST_F(DialogueProbe, RepliesTakenInBeforeTheEndAreNotWaitedForAgain) {
    terminal.endWhenEmpty = false;
    Type(replies, 100);
    Type("\r", 200);
    Type("ls\r", 5000);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(terminal.clock, 300);
    EXPECT_EQ(LeftInTheInput(terminal), "ls\r");
}

// Once the device attributes have come nothing more is owed: an Escape waits only the usual
// moment for what may follow it, and a key typed after that is a key of its own.
TEST_F(DialogueProbe, AfterTheRepliesAnEscapeWaitsNoLongerForAnother) {
    Terminal("\x1b[?63;1;2;4c", 50, "\x1b[?1049h");
    Type("\x1b", 200);  // after the reply
    Type("x", 300);     // while the terminal still owed replies, Alt and x
    Type("\r", 100);
    Type(" ", 100);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreenBefore("\x1b[?1049h", 1).Row(5), "f(x):=x");
}

// A terminal whose replies may not come while the user types (the Windows console) is probed only
// when the first graph is opened, on the graph's screen, and the graph waits for the reply.
TEST_F(DialogueProbe, TerminalWithoutRepliesWhileTypingIsProbedAtTheFirstGraph) {
    terminal.repliesWhileTyping = false;
    Terminal("\x1b[?63;1;2;4c", 200, "\x1bP0;0;0q");
    Type("sin(x)\r", 100);
    Type(" ", 3000);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Count("\x1b[c"), 1);
    EXPECT_GT(output.find(probes), output.find("f(x):="));
    EXPECT_GT(output.find(probes), output.find("\x1b[?1049h"));
    EXPECT_EQ(shownAt, 300);  // Sixel, once the reply came, 200 ms after the probes
}

// Without job control there is no background to stay quiet in: the terminal is probed whatever
// the process group says.
TEST_F(DialogueProbe, TerminalWithoutJobControlIsProbedWithoutLookingAtTheForeground) {
    terminal.jobControl = false;
    terminal.foreground = false;
    Terminal("\x1b[?63;1;2;4c", 200, "\x1bP0;0;0q");
    Type("sin(x)\r", 300);
    Type(" ", 3000);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(output.rfind(probes, 0), 0u);
    EXPECT_EQ(shownAt, 500);  // Sixel as Enter came, 300 ms after the reply
}

}  // namespace
