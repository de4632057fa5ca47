// The key reader with a second source of events beside the terminal, as a window has.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/keyboard.h"
#include "tests/support/scripted_terminal.h"

namespace {

// A source with one key that becomes there at a time of the scripted terminal's clock.
ScriptedTerminal* clockOf = nullptr;
long long keyAt = 0;
bool taken = false;

bool TakeWindowKey(Key& key) {
    if (taken || clockOf->clock < keyAt) return false;
    taken = true;
    key = Key{};
    key.kind = KeyKind::Text;
    key.text[0] = 'w';
    return true;
}

const EventSource window{TakeWindowKey, 20};

class KeyReader : public testing::Test {
  protected:
    KeyReader() : scope(terminal) {
        terminal.endWhenEmpty = false;  // a terminal that stays silent
        clockOf = &terminal;
        taken = false;
    }
    ~KeyReader() override { SetEventSource(nullptr); }

    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
};

TEST_F(KeyReader, TakesTheSecondSourcesKeyWhileTheTerminalIsSilent) {
    keyAt = 250;
    SetEventSource(&window);
    Key key;
    ASSERT_TRUE(ReadEvent(key, 1000));
    EXPECT_EQ(key.kind, KeyKind::Text);
    EXPECT_EQ(std::string(key.text), "w");
    EXPECT_GE(terminal.clock, 250);
    EXPECT_LE(terminal.clock, 250 + 20);  // looked at every 20 ms while waiting
}

TEST_F(KeyReader, LooksAtTheSecondSourceBeforeWaiting) {
    keyAt = 0;
    SetEventSource(&window);
    Key key;
    ASSERT_TRUE(ReadEvent(key, -1));
    EXPECT_EQ(std::string(key.text), "w");
    EXPECT_EQ(terminal.clock, 0);
}

TEST_F(KeyReader, TerminalKeysAndTheSecondSourcesComeInTheOrderTheyCame) {
    keyAt = 100;
    SetEventSource(&window);
    terminal.Type("a", 50);
    terminal.Type("b", 100);
    std::string order;
    Key key;
    for (int i = 0; i < 3 && ReadEvent(key, 1000); ++i) order += key.text;
    EXPECT_EQ(order, "awb");
}

TEST_F(KeyReader, WithoutTheSecondSourceTheWaitEndsWithNothing) {
    keyAt = 0;
    SetEventSource(&window);
    SetEventSource(nullptr);
    Key key;
    EXPECT_FALSE(ReadEvent(key, 1000));
    EXPECT_EQ(terminal.clock, 1000);
    EXPECT_FALSE(taken);
}

}  // namespace
