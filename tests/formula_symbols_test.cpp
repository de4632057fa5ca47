// The one table of the function letters: each word is read as its letter and computes its function.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formula/formula.h"
#include "formula/symbols.h"

namespace {

// The results are compared exactly, so each branch must round as the evaluator does. The tangent
// is therefore the quotient of sine and cosine; std::tan may differ from it in the last bit.
Real Expected(Operation operation, Real x) {
    switch (operation) {
        case Operation::absolute:
            return std::fabs(x);
        case Operation::cosine:
            return std::cos(x);
        case Operation::logarithm:
            return std::log(x);
        case Operation::squareRoot:
            return std::sqrt(x);
        case Operation::sine:
            return std::sin(x);
        case Operation::tangent:
            return std::sin(x) / std::cos(x);
        default:
            // Reports a table entry whose operation is not a function; the 0 only gives the caller
            // something to compare.
            ADD_FAILURE() << "not a function";
            return 0;
    }
}

TEST(FunctionLetters, SixWordsEachReadAsItsLetterAndComputingItsFunction) {
    ASSERT_EQ(std::size(functionLetters), 6u);
    for (const FunctionLetter& function : functionLetters) {
        SCOPED_TRACE(function.word);
        Formula record{};
        // The parenthesis directly after the word shows where the word ends: a word that was not
        // three characters long would shift the "(" out of slot 2.
        const std::string text = std::string(function.word) + "(x)*2";
        std::strncpy(record.text, text.c_str(), formulaTextLength);
        Tokenize(record);
        EXPECT_EQ(record.tokens[1].symbol, function.letter);
        EXPECT_TRUE(record.tokens[1].isOperator);
        EXPECT_EQ(record.tokens[2].symbol, '(');
        EXPECT_EQ(record.tokens[3].symbol, 'x');
        // Both values are positive, so the logarithm and the root are defined and the flag must
        // stay set.
        for (Real x : {0.5, 2.0}) {
            bool valid = false;
            // Doubling is exact in binary floating point, so the factor 2 adds no rounding of its
            // own and equality can be demanded.
            EXPECT_EQ(EvaluateAt(record, x, valid), 2 * Expected(function.operation, x));
            EXPECT_TRUE(valid);
        }
    }
}

// Any three letters from a function's first: the word is not checked beyond its letter.
TEST(FunctionLetters, OnlyTheFirstLetterCounts) {
    // For the sine the text is "sqqx": the letter and both q's form one token, x is the next, and
    // the end entry follows in slot 3.
    for (const FunctionLetter& function : functionLetters) {
        Formula record{};
        const char text[] = {function.letter, 'q', 'q', 'x', '\0'};
        std::strncpy(record.text, text, formulaTextLength);
        Tokenize(record);
        EXPECT_EQ(record.tokens[1].symbol, function.letter);
        EXPECT_EQ(record.tokens[2].symbol, 'x');
        EXPECT_EQ(record.tokens[3].symbol, '$');
    }
}

}  // namespace
