// Tests of the tokenizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "formula/formula.h"
#include "platform/terminal/terminal.h"
#include "tests/support/null_terminal.h"

namespace {

// One token as the tests spell it: a symbol, and the value for a number ("@").
struct Expected {
    char symbol;
    Real value = 0;
};

class TokenizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTerminalBackend(&terminal);
        ResetRunState();
    }
    void TearDown() override {
        ResetRunState();
        SetTerminalBackend(nullptr);
    }

    // Tokenizes text into a record that still holds the tokens of an earlier formula, and returns
    // what was written to the console.
    std::string Tokenize(const char* text) {
        std::strncpy(record.text, text, sizeof record.text - 1);
        record.text[sizeof record.text - 1] = '\0';
        ::Tokenize(record);
        FlushOutput();
        std::string output;
        output.swap(terminal.written);
        return output;
    }

    void ExpectTokens(const std::vector<Expected>& expected) {
        size_t slot = 1;
        for (const Expected& token : expected) {
            ASSERT_LT(slot, static_cast<size_t>(tokenSlots));
            const Token& actual = record.tokens[slot];
            EXPECT_EQ(actual.symbol, token.symbol) << "slot " << slot;
            if (token.symbol == '@') {
                EXPECT_FALSE(actual.isOperator) << "slot " << slot;
                EXPECT_EQ(actual.value, token.value) << "slot " << slot;
            } else {
                EXPECT_TRUE(actual.isOperator) << "slot " << slot;
            }
            ++slot;
        }
        EXPECT_EQ(record.tokens[slot].symbol, '$') << "end entry expected in slot " << slot;
    }

    static Formula StaleRecord() {
        Formula stale{};
        for (Token& token : stale.tokens) token = Token{true, 99, '#'};
        return stale;
    }

    // The console sees no terminal, so no escapes are written.
    NullTerminal terminal;
    Formula record = StaleRecord();
};

std::string Report(int position) {
    return "Chyba ve vstupnim vyraze na pozici " + std::to_string(position) + "\n";
}

struct TokenCase {
    const char* text;
    std::vector<Expected> tokens;
};

class TokenizerTableTest : public TokenizerTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenizerTableTest, GivesTokensWithoutReport) {
    EXPECT_EQ(Tokenize(GetParam().text), "");
    ExpectTokens(GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, TokenizerTableTest,
    ::testing::Values(
        TokenCase{"x^2", {{'x'}, {'^'}, {'@', 2}}}, TokenCase{"   x", {{'x'}}},
        TokenCase{"2x", {{'@', 2}, {'x'}}}, TokenCase{"sin x", {{'s'}, {'x'}}},
        TokenCase{"sin(x)", {{'s'}, {'('}, {'x'}, {')'}}},
        // The word is three characters whatever they are: "(x" is swallowed.
        TokenCase{"s(x)", {{'s'}, {')'}}}, TokenCase{"x+cos", {{'x'}, {'+'}, {'c'}}},
        TokenCase{"x+co", {{'x'}, {'+'}, {'c'}}},
        TokenCase{"abs(odm(tan(log(cos(sin x)))))",
                  {{'a'},
                   {'('},
                   {'o'},
                   {'('},
                   {'t'},
                   {'('},
                   {'l'},
                   {'('},
                   {'c'},
                   {'('},
                   {'s'},
                   {'x'},
                   {')'},
                   {')'},
                   {')'},
                   {')'},
                   {')'}}},
        TokenCase{"e^/*+-)(~xP",
                  {{'e'}, {'^'}, {'/'}, {'*'}, {'+'}, {'-'}, {')'}, {'('}, {'~'}, {'x'}, {'P'}}},
        TokenCase{"3.14", {{'@', 3.1}}}, TokenCase{".", {{'@', 0}}},
        TokenCase{"5 12 123", {{'@', 5}, {'@', 12}, {'@', 123}}},
        TokenCase{"1.5 12. .25", {{'@', 1.5}, {'@', 12}, {'@', 0.25}}},
        TokenCase{"4096", {{'@', 409}}}, TokenCase{"2.75", {{'@', 2.7}}},
        TokenCase{"0.25", {{'@', 0.2}}}, TokenCase{"1e5", {{'@', 1}, {'e'}, {'@', 5}}},
        TokenCase{"~2+3", {{'~'}, {'@', 2}, {'+'}, {'@', 3}}}, TokenCase{"    ", {}}));

TEST_F(TokenizerTest, BadNumberIsReportedAtItsPositionAndBecomesZero) {
    EXPECT_EQ(Tokenize("1..2"), Report(3));
    ExpectTokens({{'@', 0}});  // the whole run of four characters is one token

    EXPECT_EQ(Tokenize("x+.."), Report(4));
    ExpectTokens({{'x'}, {'+'}, {'@', 0}});

    // Only the first three characters are converted: "1.2.3" keeps "1.2" and converts.
    EXPECT_EQ(Tokenize("1.2.3+..5"), Report(8));
    ExpectTokens({{'@', 1.2}, {'+'}, {'@', 0}});
}

TEST_F(TokenizerTest, UnknownCharacterIsReportedAndSteppedOver) {
    // Letters are case-sensitive: X, S and p belong to no class.
    EXPECT_EQ(Tokenize("X+1"), Report(1));
    ExpectTokens({{'@', 0}, {'+'}, {'@', 1}});

    EXPECT_EQ(Tokenize("2#%x"), Report(2) + Report(3));
    ExpectTokens({{'@', 2}, {'@', 0}, {'@', 0}, {'x'}});

    EXPECT_EQ(Tokenize("Sp"), Report(1) + Report(2));
    ExpectTokens({{'@', 0}, {'@', 0}});
}

TEST_F(TokenizerTest, ShorterFormulaEndsBeforeTheOldTokens) {
    Tokenize("x+x+x+x+x");
    Tokenize("2");
    ExpectTokens({{'@', 2}});
    EXPECT_EQ(record.tokens[3].symbol, 'x');  // left from the first formula
}

// 49 tokens: 25 ones and 24 pluses.
std::string SumOfOnes(int ones) {
    std::string text = "1";
    for (int i = 1; i < ones; ++i) text += "+1";
    return text;
}

TEST_F(TokenizerTest, FortyNineTokensPutTheEndEntryInSlotFifty) {
    EXPECT_EQ(Tokenize(SumOfOnes(25).c_str()), "");
    EXPECT_EQ(record.tokens[49].symbol, '@');
    EXPECT_EQ(record.tokens[50].symbol, '$');
    bool valid = false;
    EXPECT_EQ(EvaluateAt(record, 0, valid), 25);
    EXPECT_TRUE(valid);
}

struct OverflowCase {
    std::string text;
    int reportedPosition;  // the first character of the first token that did not fit
};

class TokenizerOverflowTest : public TokenizerTest,
                              public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(TokenizerOverflowTest, KeepsFortyNineTokensAndReportsTheFirstLeftOut) {
    record.samples = nullptr;
    EXPECT_EQ(Tokenize(GetParam().text.c_str()), Report(GetParam().reportedPosition));
    for (int slot = 1; slot < tokenSlots; ++slot)
        EXPECT_NE(record.tokens[slot].symbol, '$') << "slot " << slot;
    EXPECT_EQ(record.tokens[tokenSlots].symbol, '$');
    EXPECT_EQ(record.tokens[0].symbol, '#');  // slot 0 is never touched
    EXPECT_EQ(record.samples, nullptr);       // nor anything beyond slot 50
}

INSTANTIATE_TEST_SUITE_P(
    LongFormulas, TokenizerOverflowTest,
    ::testing::Values(OverflowCase{SumOfOnes(25) + "+1", 50}, OverflowCase{SumOfOnes(40), 50},
                      // Spaces before the token that does not fit are skipped first.
                      OverflowCase{SumOfOnes(25) + "   sin x", 53},
                      // A bad number left out is reported once, for not fitting.
                      OverflowCase{"~" + SumOfOnes(24) + "+..", 50},
                      OverflowCase{std::string(80, 'x'), 50}));

TEST_F(TokenizerTest, UnknownCharactersBeyondTheTableAreReportedOnce) {
    // Each of the first 49 is reported as a bad number; the 50th does not fit, reported once.
    std::string expected;
    for (int position = 1; position <= tokenSlots; ++position) expected += Report(position);
    EXPECT_EQ(Tokenize(std::string(80, '#').c_str()), expected);
    EXPECT_EQ(record.tokens[tokenSlots].symbol, '$');
}

TEST(IsNumberChar, DigitsAndThePointOnly) {
    for (int c = -128; c < 128; ++c) {
        const bool expected = (c >= '0' && c <= '9') || c == '.';
        EXPECT_EQ(IsNumberChar(static_cast<char>(c)), expected) << "character " << c;
    }
}

}  // namespace
