// The formula record: the typed text, its token table and the head of its sample list.
#pragma once

#include <cstdint>

using Real = double;

// Shared by the divisor and logarithm guards, the whole-exponent test, the base tests of the
// power operator and the reciprocal guard of IntPower.
inline constexpr Real tolerance = 1E-4;

inline constexpr int formulaTextLength = 80;
inline constexpr int tokenSlots = 50;

struct Token {
    bool isOperator;
    Real value;
    char symbol;
};

struct Sample;

struct Formula {
    char text[formulaTextLength + 1];
    Token tokens[tokenSlots + 1];  // slots 1..50; slot 0 is never used
    Sample* samples;
};

// The one formula of the run.
extern Formula formula;

bool IsNumberChar(char c);
void Tokenize(Formula& formula);
Real EvaluateAt(const Formula& formula, Real x, bool& valid);
Real IntPower(Real base, int32_t n, bool& valid);
[[noreturn]] void FailFormula(const char* message);
// True when some x could bring an evaluation to a ")" without its "(", which ends the program:
// such a formula may be evaluated only where the sampler already did.
bool CanEndTheProgram(const Formula& record);
