// The whole program asks the terminal what it can show before the intro screen and takes the
// answers in while the first formula is typed.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_fixture.h"

namespace {

const char* const queries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;4;0S\x1b[c";

class DialogueProbe : public ProgramFixture {
  protected:
    DialogueProbe() { terminal.environment.erase("KRIVKA_DISPLAY"); }

    // The terminal answers the queries with reply, delayMs later, or never (empty); the virtual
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

TEST_F(DialogueProbe, AnsweringTerminalIsAskedBeforeTheIntroAndShowsTheFirstGraphAtOnce) {
    Terminal("\x1b[?63;1;2;4c", 200, "\x1bP0;0;0q");
    Type("sin", 100);  // after the answer, at 200 ms
    Type("(x)\r", 500);
    Type(" ", 3000);
    Type("\r");
    EXPECT_EQ(Run(), 0);
    // The queries come first, and the intro's clearing after them.
    EXPECT_EQ(output.rfind(queries, 0), 0u);
    EXPECT_EQ(Count("\x1b[c"), 1);
    EXPECT_LT(output.find(queries), output.find("\x1b[H\x1b[2J"));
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
    EXPECT_EQ(output.rfind(queries, 0), 0u);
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

}  // namespace
