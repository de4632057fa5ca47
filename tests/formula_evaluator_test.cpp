// Tests of the evaluator, its results and the formula error.
#include <cstdio>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "formula/formula.h"
#include "platform/terminal/terminal.h"

namespace {

// The record starts zeroed, so slots the tokenizer does not write hold zeros here, not tokens of
// an earlier formula.
Formula Tokenized(const char* text) {
    Formula record{};
    // The copy stops one character short of the field, so the last byte stays zero from the
    // initialisation and the text is terminated even when it had to be cut.
    std::strncpy(record.text, text, sizeof record.text - 1);
    Tokenize(record);
    return record;
}

// The tolerance is relative: an expected 512 allows about 5E-10 either way, while an expected 0
// allows nothing and demands an exact zero.
void ExpectClose(Real actual, Real expected) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected));
}

// The expected value is a plain function pointer, so the lambdas in the tables must not capture
// anything. A constant formula ignores its argument.
struct ValueCase {
    const char* text;
    Real (*value)(Real x);
};

// GoogleTest finds this overload by argument-dependent lookup and then names a failing case by its
// formula instead of dumping the bytes of the struct.
void PrintTo(const ValueCase& valueCase, std::ostream* out) {
    *out << valueCase.text;
}

class EvaluatorValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EvaluatorValueTest, GivesTheValueAtEveryX) {
    const Formula record = Tokenized(GetParam().text);
    // The negative x tells apart formulas that agree for positive ones: at -2.5 "odm(x*x)" must
    // give 2.5, not x itself, and "~x^2" must give 6.25, not -6.25.
    for (Real x : {-2.5, 0.7, 3.0}) {
        SCOPED_TRACE(x);
        // Starts cleared, so the check below passes only if the evaluation itself sets the flag.
        bool valid = false;
        const Real value = EvaluateAt(record, x, valid);
        EXPECT_TRUE(valid);
        ExpectClose(value, GetParam().value(x));
    }
}

// Equal operators group to the left except "^": "1-2-3" is (1-2)-3 = -4, but "2^3^2" is 2^9 = 512.
// "~" binds tighter than "^", so "~2^2" is (-2)^2 = 4 and "2^~3^2" is 2^((-3)^2) = 512.
INSTANTIATE_TEST_SUITE_P(Precedence, EvaluatorValueTest,
                         ::testing::Values(ValueCase{"1-2-3", [](Real) { return -4.0; }},
                                           ValueCase{"8/4/2", [](Real) { return 1.0; }},
                                           ValueCase{"2+3*4", [](Real) { return 14.0; }},
                                           ValueCase{"2*3+4", [](Real) { return 10.0; }},
                                           ValueCase{"2^3^2", [](Real) { return 512.0; }},
                                           ValueCase{"2*3^2", [](Real) { return 18.0; }},
                                           ValueCase{"2^3*2", [](Real) { return 16.0; }},
                                           ValueCase{"(2+3)*4", [](Real) { return 20.0; }},
                                           ValueCase{"x-1-x", [](Real) { return -1.0; }},
                                           ValueCase{"x/2/x", [](Real) { return 0.5; }},
                                           ValueCase{"~2^2", [](Real) { return 4.0; }},
                                           ValueCase{"~x^2", [](Real x) { return x * x; }},
                                           ValueCase{"2^~1", [](Real) { return 0.5; }},
                                           ValueCase{"2^~3^2", [](Real) { return 512.0; }},
                                           ValueCase{"~2*3", [](Real) { return -6.0; }},
                                           ValueCase{"2*~3", [](Real) { return -6.0; }},
                                           ValueCase{"~~x", [](Real x) { return x; }}));

// A function binds tighter than any operator after it: "sin x^2" is the square of the sine, and
// "abs x-1" at -2.5 is 2.5 - 1 = 1.5. Parentheses are needed to bring the power inside, as in
// "sin(x^2)". Functions written in a row apply from the right, so "sin cos x" takes the cosine
// first.
INSTANTIATE_TEST_SUITE_P(
    Functions, EvaluatorValueTest,
    ::testing::Values(ValueCase{"sin x^2", [](Real x) { return std::sin(x) * std::sin(x); }},
                      ValueCase{"sin(x)^2", [](Real x) { return std::sin(x) * std::sin(x); }},
                      ValueCase{"sin(x^2)", [](Real x) { return std::sin(x * x); }},
                      ValueCase{"sin cos x", [](Real x) { return std::sin(std::cos(x)); }},
                      ValueCase{"sin x*2", [](Real x) { return 2 * std::sin(x); }},
                      ValueCase{"2^sin x", [](Real x) { return std::pow(2.0, std::sin(x)); }},
                      ValueCase{"tan x", [](Real x) { return std::tan(x); }},
                      ValueCase{"abs x-1", [](Real x) { return std::fabs(x) - 1; }},
                      ValueCase{"odm(x*x)", [](Real x) { return std::fabs(x); }},
                      ValueCase{"log(x*x+1)", [](Real x) { return std::log(x * x + 1); }},
                      ValueCase{"cos(P*x)", [](Real x) { return std::cos(std::numbers::pi * x); }},
                      ValueCase{"P", [](Real) { return std::numbers::pi; }},
                      ValueCase{"e", [](Real) { return std::numbers::e; }},
                      ValueCase{"e^x", [](Real x) { return std::exp(x); }}));

// Side by side without an operator, or with a "(" left open, the bottom value is the result.
INSTANTIATE_TEST_SUITE_P(Irregular, EvaluatorValueTest,
                         ::testing::Values(ValueCase{"2x", [](Real) { return 2.0; }},
                                           ValueCase{"2 sin x", [](Real) { return 2.0; }},
                                           ValueCase{"(x+1", [](Real x) { return x + 1; }},
                                           ValueCase{"2*(x+1", [](Real) { return 2.0; }},
                                           ValueCase{"((x)", [](Real x) { return x; }}));

// An empty value means that only the flag is checked. Give a number only where the result after a
// failure is something callers can count on.
struct FailureCase {
    const char* text;
    Real x;
    // What the failed evaluation leaves in slot 1, where the value is defined at all.
    std::optional<Real> value;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.text << " at " << failure.x;
}

class EvaluatorFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EvaluatorFailureTest, ClearsTheFlag) {
    const Formula record = Tokenized(GetParam().text);
    // Starts set, the reverse of the value test, so a cleared flag can only come from this
    // evaluation.
    bool valid = true;
    const Real value = EvaluateAt(record, GetParam().x, valid);
    EXPECT_FALSE(valid);
    if (GetParam().value) {
        // Compared exactly, without a tolerance: the listed values are the 0 that a refused
        // operation writes, or a whole number computed from it.
        EXPECT_EQ(value, *GetParam().value);
    }
}

// A refused operation leaves 0 in place of its result, and operators still waiting may use it:
// "1+1/x" at 0 becomes 1+0 = 1 with the flag cleared. The powers with exponents 101 and -150 fail
// because the exponent lies outside -100 to 100, not because the result is too large for Real.
INSTANTIATE_TEST_SUITE_P(
    Domain, EvaluatorFailureTest,
    ::testing::Values(
        // The final unwinding still applies "+" after the failed division.
        FailureCase{"1+1/x", 0, 1},
        // The "+" is read but not handled.
        FailureCase{"(1/x)+1", 0, 0},
        // "+" is pushed, its operand never handled: it finds a single value.
        FailureCase{"1/x+1", 0, {}}, FailureCase{"2^x+1", 101, {}}, FailureCase{"2^x+1", -150, {}},
        FailureCase{"log x", 0, 0}, FailureCase{"odm x", -1, 0}, FailureCase{"x^0.5", -1, 0},
        FailureCase{"0^~1", 0, {}},
        // After a failure the rest is not read, so the ")" never ends the program.
        FailureCase{"1/0+1)", 0, {}}));

// Operators and operands that do not alternate take nothing below slot 1.
INSTANTIATE_TEST_SUITE_P(MissingOperands, EvaluatorFailureTest,
                         ::testing::Values(FailureCase{"-x", 3, {}}, FailureCase{"2*", 3, {}},
                                           FailureCase{"2*/3", 3, {}}, FailureCase{"sin", 3, {}},
                                           FailureCase{"x^", 3, {}}, FailureCase{"~", 3, {}},
                                           FailureCase{"2+*x", 3, {}}));

// No operator fails in these formulas. They are invalid because the evaluation ends without a
// single value on the stack, so there is nothing to return.
INSTANTIATE_TEST_SUITE_P(NoValue, EvaluatorFailureTest,
                         ::testing::Values(FailureCase{"   ", 3, {}}, FailureCase{"()", 3, {}},
                                           FailureCase{"(()())", 3, {}}));

// The same variable goes through both calls. The first leaves it false, so the second passes only
// if EvaluateAt sets it again before it starts; IntPower, by contrast, leaves a cleared flag
// alone. The quotient 1/4 is exact in binary, which permits the exact comparison.
TEST(Evaluator, EveryEvaluationStartsValid) {
    const Formula record = Tokenized("1/x");
    bool valid = true;
    EvaluateAt(record, 0, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(EvaluateAt(record, 4, valid), 0.25);
    EXPECT_TRUE(valid);
}

TEST(Evaluator, NegationOfZeroIsAPlainZero) {
    // The zeros arise in different ways: "~0" negates a positive zero, "~(0*~1)" negates the -0.0
    // that 0 * -1 gives, and "~x" negates the -0.0 passed in as x.
    for (const char* text : {"~0", "~(0*~1)", "~x"}) {
        const Formula record = Tokenized(text);
        bool valid = false;
        const Real value = EvaluateAt(record, -0.0, valid);
        EXPECT_TRUE(valid) << text;
        EXPECT_EQ(value, 0) << text;
        // The comparison with 0 cannot see the sign, since -0.0 == 0 holds, so the sign bit is
        // tested separately.
        EXPECT_FALSE(std::signbit(value)) << text;
    }
}

// The first product would be 1E400, beyond the largest double of about 1.8E308, and becomes
// infinity. This does not count as a failure, so a caller that needs a finite number must test the
// value as well as the flag.
TEST(Evaluator, OverflowIsLeftAsItComes) {
    const Formula record = Tokenized("x*x*x");
    bool valid = false;
    EXPECT_EQ(EvaluateAt(record, 1e200, valid), INFINITY);
    EXPECT_TRUE(valid);
}

// Tables built by hand: codes the tokenizer never writes, and a table without its end entry.
TEST(Evaluator, PassesOverCodesItDoesNotKnow) {
    // Without the unknown codes the table reads 2 + 3, hence 5. An unknown operator must neither
    // take a value from the stack nor clear the flag, both before and after a real operator.
    Formula record{};
    record.tokens[1] = Token{false, 2, '@'};
    record.tokens[2] = Token{true, 0, 'Q'};
    record.tokens[3] = Token{true, 0, '+'};
    record.tokens[4] = Token{true, 0, 'Q'};
    record.tokens[5] = Token{false, 3, '@'};
    record.tokens[6].symbol = '$';
    bool valid = false;
    EXPECT_EQ(EvaluateAt(record, 0, valid), 5);
    EXPECT_TRUE(valid);
}

// The symbol 'x' would give 0 here, because x is passed as 0. The result 7 shows that the stored
// value is used whenever isOperator is false.
TEST(Evaluator, NumberTokenIsKnownByItsFlagNotItsSymbol) {
    Formula record{};
    record.tokens[1] = Token{false, 7, 'x'};
    record.tokens[2].symbol = '$';
    bool valid = false;
    EXPECT_EQ(EvaluateAt(record, 0, valid), 7);
    EXPECT_TRUE(valid);
}

// No slot holds '$', so the walk has to end by its own count after the last slot. The fifty
// numbers are never combined, so the value stack must have room for all of them, and the bottom
// one, 1, is the result.
TEST(Evaluator, ReadsNoSlotBeyondFifty) {
    Formula record{};
    // The factor 1.0 makes the value a floating-point number; a bare int variable inside the
    // braces would be a narrowing conversion and would not compile.
    for (int slot = 1; slot <= tokenSlots; ++slot)
        record.tokens[slot] = Token{false, 1.0 * slot, '@'};
    bool valid = false;
    EXPECT_EQ(EvaluateAt(record, 0, valid), 1);
    EXPECT_TRUE(valid);
}

// The child writes its standard output into its standard error, which the death test reads.
// Whatever the test runner left in its stdio buffer is flushed first, or the child's exit would
// write it after our line.
void EvaluateWithOutputOnStderr(const char* text) {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    SetTerminalBackend(nullptr);
    SetExitHook(nullptr);
    const Formula record = Tokenized(text);
    bool valid = true;
    // The result is dropped because the call is not expected to come back. If it does return,
    // EXPECT_EXIT reports that the child failed to die.
    EvaluateAt(record, 0, valid);
}

// The parameter exists only in the TEST_P tests. The TEST_F test below shares this fixture for its
// SetUp and must not call GetParam.
class EvaluatorDeathTest : public ::testing::TestWithParam<const char*> {
  protected:
    // In this style the child process starts the test program afresh and runs only the test
    // concerned, instead of going on from a fork of a process that may have threads. It has to be
    // set before EXPECT_EXIT is reached.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(EvaluatorDeathTest, UnmatchedClosingParenthesisEndsTheProgram) {
    // The anchors make the pattern cover the whole output, so an extra line before or after the
    // message fails the test too. The exit code is 0 although an error is reported.
    EXPECT_EXIT(EvaluateWithOutputOnStderr(GetParam()), ::testing::ExitedWithCode(0),
                "^Doslo k chybe: Chyba pri zpracovani zapisu funkce\n$");
}

// In "(x))" the first ")" finds its partner and only the second is unmatched. In "1/0)" the
// division is still waiting when ")" is read, so the program ends in spite of the failed division;
// in "1/0+1)" above, the "+" brings the failure forward and the ")" is never reached.
INSTANTIATE_TEST_SUITE_P(Formulas, EvaluatorDeathTest,
                         // s(x) is s and ")": the word swallows "(x".
                         ::testing::Values("x+1)", ")", "(x))", "1/0)", "s(x)"));

// Calls FailFormula directly with a text of its own, which shows that the prefix and the line end
// are added to the message and are not part of it.
TEST_F(EvaluatorDeathTest, FailFormulaWritesItsMessageAsOneLine) {
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SetTerminalBackend(nullptr);
            SetExitHook(nullptr);
            FailFormula("zprava");
        },
        ::testing::ExitedWithCode(0), "^Doslo k chybe: zprava\n$");
}

}  // namespace
