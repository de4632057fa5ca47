#include "formula/operators.h"

#include "formula/evaluation.h"

void ApplyOperator(Evaluation& evaluation, char symbol) {
    int count = evaluation.valueCount;
    // Slot 0 is below the stack: with nothing on it, not even the top is read.
    Real top = count > 0 ? evaluation.values[count] : 0;
    ApplyOnStack(symbol, evaluation.values, count, top, evaluation.valid);
    evaluation.valueCount = count;
    if (count > 0) evaluation.values[count] = top;
}
