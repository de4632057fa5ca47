#include "formula/operators.h"

#include "formula/evaluation.h"

void ApplyOperator(Evaluation& evaluation, char symbol) {
    std::ptrdiff_t count = evaluation.valueCount;
    // Slot 0 is below the stack: with nothing on it, not even the top is read.
    Real top = count > 0 ? evaluation.values[count] : 0;
    if (!ApplyOnStack(symbol, BindingOf(symbol), evaluation.values, count, top))
        evaluation.valid = false;
    evaluation.valueCount = static_cast<int>(count);
    if (count > 0) evaluation.values[count] = top;
}
