// The key wait of the graph against scripted terminals: what closes it and what does not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console/console.h"
#include "platform/pictures/kitty_picture.h"
#include "platform/screen/display.h"
#include "platform/screen/graphics.h"
#include "platform/terminal/terminal.h"
#include "plot/plot.h"
#include "tests/support/scripted_terminal.h"

namespace {

class GraphKeys : public testing::Test {
  protected:
    GraphKeys() : scope(terminal) {
        zoom = 16;
        std::strcpy(formula.text, "x");
        PlotFormula();
    }

    std::string NextLine() {
        char line[81];
        EXPECT_TRUE(ReadLine(line, 80, false));
        return line;
    }

    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
};

TEST_F(GraphKeys, ALateReplyWhileTheGraphWaitsDoesNotCloseIt) {
    // The terminal says nothing within the second the display choice waits, then replies while
    // the graph is shown; the user presses a key later still.
    terminal.endWhenEmpty = false;
    terminal.Type("\x1b[?62;", 1500);
    terminal.Type("4c", 100);
    terminal.Type("q", 2000);
    terminal.Type("sin\r");
    ShowGraph();
    EXPECT_GE(terminal.clock, 3600);  // closed by the q, not by the reply
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(NextLine(), "sin");
}

TEST_F(GraphKeys, AKeyTypedBeforeThePictureClosesItAtOnce) {
    terminal.environment["KRIVKA_DISPLAY"] = "braille";
    terminal.Type("\x1b[B");  // typed while the samples were computed
    terminal.Type("x\r", 5000);
    ShowGraph();
    EXPECT_LT(terminal.clock, 1000);
    // The picture was shown all the same before the graph closed.
    EXPECT_NE(terminal.output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(NextLine(), "x");
}

TEST_F(GraphKeys, EndOfInputClosesTheGraph) {
    terminal.environment["KRIVKA_DISPLAY"] = "braille";
    ShowGraph();  // nothing typed and the input ends: returns instead of waiting
    EXPECT_FALSE(quitRequested);
}

TEST_F(GraphKeys, AnInterruptedPictureIsEndedBeforeTheRestore) {
    EnterAlternateScreen();
    BeginEscapeString();
    WriteOutput("\x1bPq#1!20~");  // a Sixel picture cut off
    FlushOutput();
    terminal.output.clear();
    RestoreTerminal();
    FlushOutput();
    ASSERT_EQ(terminal.output.rfind("\x18\x1b\\", 0), 0u) << terminal.output;
    EXPECT_NE(terminal.output.find("\x1b[?1049l"), std::string::npos);
}

TEST_F(GraphKeys, APixelDisplayIsDeletedWhenTheGraphCloses) {
    terminal.environment["KRIVKA_DISPLAY"] = "kitty";
    terminal.Type(" ");
    ShowGraph();
    const size_t picture = terminal.output.find("\x1b_Ga=T");
    const size_t removal = terminal.output.find(KittyDelete());
    ASSERT_NE(picture, std::string::npos);
    ASSERT_NE(removal, std::string::npos);
    EXPECT_LT(picture, removal);
    EXPECT_LT(removal, terminal.output.rfind("\x1b[?1049l"));
}

}  // namespace
