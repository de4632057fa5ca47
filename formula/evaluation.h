// The working state of one evaluation: two fixed stacks, their counts and the flag.
#pragma once

#include "formula/formula.h"

struct Evaluation {
    Real values[tokenSlots + 1];     // slots 1..50, slot 1 at the bottom
    char operators[tokenSlots + 1];  // slots 1..50
    int valueCount;
    int operatorCount;
    bool valid;
};

// Applies one operator or function to the value stack of the evaluation.
void ApplyOperator(Evaluation& evaluation, char symbol);
