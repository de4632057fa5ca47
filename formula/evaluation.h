// The working state of one evaluation: two fixed stacks, the token cursor and the flag.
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

// Applies one operator or function to the value stack of the evaluation.
void ApplyOperator(Evaluation& evaluation, char symbol);

// Reads the token at tokenPosition; false at the end entry. Advances in every case.
bool NextToken(Evaluation& evaluation);
