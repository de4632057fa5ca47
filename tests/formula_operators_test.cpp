// Tests of the operators and functions on the value stack.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "formula/operators.h"

namespace {

// Stands in slot 0, below the stack, where nothing may be read or written.
constexpr Real belowTheStack = 777;

// The first value goes to slot 1 and valueCount is the index of the top as well as the number of
// values: {3, 5} gives values[1] = 3, values[2] = 5 and valueCount = 2. An empty list leaves only
// the marker in slot 0.
Evaluation WithStack(const std::vector<Real>& stack, bool valid = true) {
    Evaluation evaluation{};
    evaluation.values[0] = belowTheStack;
    for (Real value : stack) evaluation.values[++evaluation.valueCount] = value;
    evaluation.valid = valid;
    return evaluation;
}

// Copies slots 1 to valueCount, bottom first, in the order WithStack takes them. Slot 0 is left
// out, so its marker has to be checked separately.
std::vector<Real> StackOf(const Evaluation& evaluation) {
    return std::vector<Real>(evaluation.values + 1, evaluation.values + 1 + evaluation.valueCount);
}

// Both lists run from the bottom of the stack to the top, and the flag is the one expected
// afterwards; every case starts with it set.
struct ApplyCase {
    std::vector<Real> before;  // top last
    char symbol;
    std::vector<Real> after;
    bool valid;
};

// Prints the symbol and the starting stack, which together identify a case in a failure message.
void PrintTo(const ApplyCase& apply, std::ostream* out) {
    *out << "'" << apply.symbol << "' on [";
    for (Real value : apply.before) *out << value << " ";
    *out << "]";
}

class ApplyOperatorTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyOperatorTest, LeavesTheStackAndTheFlag) {
    Evaluation evaluation = WithStack(GetParam().before);
    ApplyOperator(evaluation, GetParam().symbol);
    // The vectors are compared exactly and by length, so a value left behind or taken too many
    // fails the case as much as a wrong result does.
    EXPECT_EQ(StackOf(evaluation), GetParam().after);
    EXPECT_EQ(evaluation.valid, GetParam().valid);
    EXPECT_EQ(evaluation.values[0], belowTheStack);
}

// The top of the stack is the right operand: {3, 5} with '-' is 3 - 5 = -2. A third value
// underneath, the 7, must survive. A divisor is refused by its magnitude, whatever its sign:
// 9.9999E-5 and -5E-5 give 0 with the flag cleared, while 2E-4 gives 5000 and -2E-4 gives -5000.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ApplyOperatorTest,
    ::testing::Values(ApplyCase{{3, 5}, '-', {-2}, true}, ApplyCase{{1, 4}, '/', {0.25}, true},
                      ApplyCase{{7, 3, 5}, '-', {7, -2}, true},
                      ApplyCase{{7, 3, 5}, '+', {7, 8}, true}, ApplyCase{{2, 1.5}, '*', {3}, true},
                      ApplyCase{{1, 0}, '/', {0}, false}, ApplyCase{{1, -5E-5}, '/', {0}, false},
                      ApplyCase{{1, 9.9999E-5}, '/', {0}, false},
                      ApplyCase{{1, 2E-4}, '/', {5000}, true},
                      ApplyCase{{1, -2E-4}, '/', {-5000}, true},
                      // Beyond the range of Real: left as it comes.
                      ApplyCase{{1E300, 1E300}, '*', {INFINITY}, true},
                      ApplyCase{{DBL_MAX, -DBL_MAX}, '-', {INFINITY}, true}));

// The logarithm refuses small positive arguments too: 1E-4 itself is refused, 2E-4 is computed.
// The root has no such margin, so 0 is accepted and even -1E-9 is refused. Both write 0 on
// refusal. A function replaces only the top value, so the 4 under the sine stays.
INSTANTIATE_TEST_SUITE_P(
    Functions, ApplyOperatorTest,
    ::testing::Values(ApplyCase{{1}, 'l', {0}, true}, ApplyCase{{1E-4}, 'l', {0}, false},
                      ApplyCase{{5E-5}, 'l', {0}, false}, ApplyCase{{-3}, 'l', {0}, false},
                      ApplyCase{{2E-4}, 'l', {std::log(2E-4)}, true},
                      ApplyCase{{0}, 'o', {0}, true}, ApplyCase{{-1E-9}, 'o', {0}, false},
                      ApplyCase{{2.25}, 'o', {1.5}, true}, ApplyCase{{-3}, '~', {3}, true},
                      ApplyCase{{-3}, 'a', {3}, true}, ApplyCase{{0}, 't', {0}, true},
                      ApplyCase{{0}, 'c', {1}, true}, ApplyCase{{0}, 's', {0}, true},
                      ApplyCase{{4, 0}, 's', {4, 0}, true},
                      ApplyCase{{1E308, 1E308}, 'a', {1E308, 1E308}, true}));

// Too few values: nothing below slot 1 is touched, the flag is cleared.
INSTANTIATE_TEST_SUITE_P(
    MissingOperands, ApplyOperatorTest,
    ::testing::Values(ApplyCase{{}, '~', {}, false}, ApplyCase{{}, 's', {}, false},
                      ApplyCase{{}, 'l', {}, false}, ApplyCase{{}, '+', {}, false},
                      ApplyCase{{5}, '+', {5}, false}, ApplyCase{{5}, '/', {5}, false},
                      ApplyCase{{5}, '^', {5}, false}));

TEST(ApplyOperator, NegationOfZeroIsAPlainZero) {
    // Both zeros compare equal to 0, so only the sign bit can show whether a plain change of sign
    // turned 0.0 into -0.0.
    for (Real zero : {0.0, -0.0}) {
        Evaluation evaluation = WithStack({zero});
        ApplyOperator(evaluation, '~');
        EXPECT_EQ(evaluation.values[1], 0);
        EXPECT_FALSE(std::signbit(evaluation.values[1])) << "from " << zero;
    }
}

// An operator does not look at the flag before it works, nor set it after succeeding. With {2, 3},
// '-' leaves {-1} in both runs, but the run that began cleared stays cleared, so one failure marks
// the whole evaluation.
TEST(ApplyOperator, ComputesAlsoWhenTheFlagIsAlreadyCleared) {
    for (char symbol : {'+', '-', '*', '/', '^', '~', 'a', 'c', 's', 't', 'l', 'o'}) {
        Evaluation cleared = WithStack({2, 3}, false);
        Evaluation fresh = WithStack({2, 3}, true);
        ApplyOperator(cleared, symbol);
        ApplyOperator(fresh, symbol);
        EXPECT_EQ(StackOf(cleared), StackOf(fresh)) << symbol;
        EXPECT_FALSE(cleared.valid) << symbol;
    }
}

// The base lies below the exponent on the stack, and the result takes the slot of the base.
struct PowerCase {
    Real base;
    Real exponent;
    Real value;  // in the base's slot afterwards
    bool valid;
};

void PrintTo(const PowerCase& power, std::ostream* out) {
    *out << power.base << " ^ " << power.exponent;
}

class PowerTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerTest, GivesTheWorkedValue) {
    Evaluation evaluation = WithStack({GetParam().base, GetParam().exponent});
    ApplyOperator(evaluation, '^');
    // The exponent is removed in refused cases as well. The test stops here if the count is wrong,
    // because slot 1 could then not be taken for the result.
    ASSERT_EQ(evaluation.valueCount, 1);
    // Infinity is compared directly: the difference of two infinities is NaN, and a tolerance
    // scaled by infinity would mean nothing.
    if (std::isinf(GetParam().value)) {
        EXPECT_EQ(evaluation.values[1], GetParam().value);
    } else {
        // The tolerance allows a few units in the last place, since powers with a fractional
        // exponent need not be rounded exactly. An expected 0 must be met exactly.
        EXPECT_NEAR(evaluation.values[1], GetParam().value, 1e-15 * std::fabs(GetParam().value));
    }
    EXPECT_EQ(evaluation.valid, GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, PowerTest,
    ::testing::Values(PowerCase{0, 0, 1, true}, PowerCase{0, 2, 0, true},
                      PowerCase{0, -1, 0, false}, PowerCase{-8, 1.0 / 3, 0, false},
                      PowerCase{2, 0.5, std::sqrt(2.0), true}, PowerCase{-2, 3, -8, true},
                      PowerCase{-2, -3, -0.125, true},
                      PowerCase{2, 100, std::ldexp(1.0, 100), true},
                      PowerCase{2, 2 + 5E-5, 4, true}, PowerCase{0, 0.5, 0, true},
                      PowerCase{0, -0.5, 0, true}, PowerCase{1 + 5E-5, 50.5, 1, true},
                      PowerCase{-5E-5, 0.5, 0, false}, PowerCase{1E-3, -2, 0, false}));

// The bound is tested on the exponent itself before any rounding; nothing is written then, so
// the base stays in its slot.
INSTANTIATE_TEST_SUITE_P(
    ExponentBound, PowerTest,
    ::testing::Values(PowerCase{2, 101, 2, false}, PowerCase{0, 101, 0, false},
                      PowerCase{1, -101, 1, false}, PowerCase{2, 100 + 5E-5, 2, false},
                      PowerCase{2, -100, std::ldexp(1.0, -100), true}, PowerCase{3, NAN, 3, false},
                      PowerCase{3, INFINITY, 3, false}, PowerCase{3, -INFINITY, 3, false}));

// An exponent within 1E-4 of a whole number is rounded to it, which also makes a negative base
// possible: -8^(2 + 5E-5) is 64, and -2^(-1 - 9E-5) is -0.5. At 2.5 nothing is rounded, so 4 gives
// 32 and -4 is refused. The base 9E-5 counts as 0, hence 0 instead of about 105.
INSTANTIATE_TEST_SUITE_P(
    NearlyWholeExponents, PowerTest,
    ::testing::Values(PowerCase{2, 2 - 5E-5, 4, true}, PowerCase{-8, 2 + 5E-5, 64, true},
                      PowerCase{-2, -1 - 9E-5, -0.5, true}, PowerCase{4, 2.5, 32, true},
                      PowerCase{-4, 2.5, 0, false}, PowerCase{9E-5, -0.5, 0, true},
                      PowerCase{1E200, 2, INFINITY, true}));

}  // namespace
