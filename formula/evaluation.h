// The working state of one evaluation: two fixed stacks, the token cursor and the flag, and the
// reading of the token table.
#pragma once

#include "formula/formula.h"

struct Evaluation {
    const Formula* formula;
    Real values[tokenSlots + 1];  // slots 1..50, slot 1 at the bottom
    int valueCount;
    char operators[tokenSlots + 1];  // slots 1..50
    int operatorCount;
    int tokenPosition;
    char currentSymbol;
    Real currentNumber;
    bool valid;
};

// The same state as the evaluator keeps it: the stacks are arrays of its own and held here by
// their address, so that the counts, the cursor, the symbol and the flag can live in registers
// (the compiler keeps a record in memory as a whole once an array inside it is indexed). The top
// of the value stack is held apart too: slots 1..valueCount-1 are in values, the top in top.
struct EvaluationInRegisters {
    const Formula* formula;
    Real* values;
    Real top;
    int valueCount;
    char* operators;
    int operatorCount;
    int tokenPosition;
    char currentSymbol;
    Real currentNumber;
    bool valid;
};

// Reads the token at tokenPosition; false at the end entry. Advances in every case. For either
// form of the state, and inline, so that the evaluator's state stays in registers.
template <typename State>
[[gnu::always_inline]] inline bool NextToken(State& evaluation) {
    // A table without its end entry ends after slot 50 all the same.
    if (evaluation.tokenPosition > tokenSlots) return false;
    const Token& token = evaluation.formula->tokens[evaluation.tokenPosition];
    ++evaluation.tokenPosition;
    if (token.symbol == '$') return false;
    if (token.isOperator) {
        evaluation.currentSymbol = token.symbol;
    } else {
        evaluation.currentSymbol = '&';
        evaluation.currentNumber = token.value;
    }
    return true;
}

// The top value of the stack, for either form of the state; valueCount >= 1.
inline Real& TopValue(Evaluation& evaluation) {
    return evaluation.values[evaluation.valueCount];
}

inline Real& TopValue(EvaluationInRegisters& evaluation) {
    return evaluation.top;
}

// Takes the top value off the stack and returns the slot that is the top now; valueCount >= 2.
inline Real& PopValue(Evaluation& evaluation) {
    --evaluation.valueCount;
    return evaluation.values[evaluation.valueCount];
}

inline Real& PopValue(EvaluationInRegisters& evaluation) {
    --evaluation.valueCount;
    evaluation.top = evaluation.values[evaluation.valueCount];
    return evaluation.top;
}
