// Tests of the signal keys of a console without signals (the browser page's).
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/signal_keys.h"

namespace {

struct SignalKeysCase {
    std::string typed;
    SignalKey key;
    std::string kept;
};

class SignalKeys : public testing::TestWithParam<SignalKeysCase> {};

TEST_P(SignalKeys, EndOrVanishAsOnATerminal) {
    std::string bytes = GetParam().typed;
    EXPECT_EQ(TakeSignalKeys(bytes), GetParam().key);
    EXPECT_EQ(bytes, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SignalKeys,
    testing::Values(
        // Keys that are no signal pass as they are, other control keys and sequences too.
        SignalKeysCase{"sin(x)\r", SignalKey::None, "sin(x)\r"},
        SignalKeysCase{"\x01\x04\x15\x1b[A", SignalKey::None, "\x01\x04\x15\x1b[A"},
        // Ctrl-C: an interrupt, with what came before it; nothing after it reaches the program.
        SignalKeysCase{"\x03", SignalKey::Interrupt, ""},
        SignalKeysCase{"tan\x03(x)\r", SignalKey::Interrupt, "tan"},
        // Ctrl-backslash: a quit.
        SignalKeysCase{"x\x1c", SignalKey::Quit, "x"},
        // Ctrl-Z stops nothing where there is no job control: it is gone, around it stays.
        SignalKeysCase{"si\x1an(x)", SignalKey::None, "sin(x)"},
        SignalKeysCase{"\x1a\x1a", SignalKey::None, ""},
        // The first ending key counts, even after a Ctrl-Z.
        SignalKeysCase{"\x1aq\x1c\x03", SignalKey::Quit, "q"}));

}  // namespace
