// EvaluateAt: the formula's value at one x, read afresh from the token table with a stack of
// values and a stack of pending operators.
#include <cmath>
#include <numbers>

#include "formula/evaluation.h"
#include "formula/operators.h"
#include "formula/symbols.h"

namespace {

KRIVKA_ALWAYS_INLINE void PushValue(EvaluationInRegisters& evaluation, Real value) {
    // Slot 0 takes the top of an empty stack, which is never read.
    evaluation.values[evaluation.valueCount] = evaluation.top;
    ++evaluation.valueCount;
    evaluation.top = value;
}

KRIVKA_ALWAYS_INLINE void PushOperator(EvaluationInRegisters& evaluation, char symbol) {
    ++evaluation.operatorCount;
    evaluation.operators[evaluation.operatorCount] = symbol;
}

// Slot 0 of the operator stack holds a "(", which binds less than any threshold: the loop ends at
// the bottom of the stack without a test of the count.
KRIVKA_ALWAYS_INLINE void ApplyWhileBinding(EvaluationInRegisters& evaluation, uint8_t threshold) {
    for (;;) {
        const char top = evaluation.operators[evaluation.operatorCount];
        if (symbols[top].binding < threshold) break;
        ApplyOperator(evaluation, top);
        --evaluation.operatorCount;
    }
}

}  // namespace

Real EvaluateAt(const Formula& formula, Real x, bool& valid) {
    // The stacks are left unset but for the bottom of the operators: every slot is written before
    // it is read.
    Real values[tokenSlots + 1];
    char operators[tokenSlots + 1];
    operators[0] = '(';
    EvaluationInRegisters evaluation;
    evaluation.formula = &formula;
    evaluation.values = values;
    evaluation.operators = operators;
    evaluation.top = 0;
    evaluation.valueCount = 0;
    evaluation.operatorCount = 0;
    evaluation.tokenPosition = 1;
    evaluation.valid = true;

    // The flag is tested once a token is read and before it is handled. Only the tokens that apply
    // operators can clear it, so they test it themselves, for the token read next.
    while (NextToken(evaluation)) {
        const char symbol = evaluation.currentSymbol;
        const SymbolTraits& traits = symbols[symbol];
        switch (Masked(traits.action)) {
            case TokenAction::pushNumber:
                PushValue(evaluation, evaluation.currentNumber);
                continue;
            case TokenAction::pushX:
                PushValue(evaluation, x);
                continue;
            case TokenAction::pushE:
                PushValue(evaluation, std::exp(Real{1}));
                continue;
            case TokenAction::pushPi:
                PushValue(evaluation, std::numbers::pi_v<Real>);
                continue;
            case TokenAction::pushOperator:
                PushOperator(evaluation, symbol);
                continue;
            case TokenAction::applyAndPush:
                ApplyWhileBinding(evaluation, traits.threshold);
                PushOperator(evaluation, symbol);
                break;
            case TokenAction::close:
                ApplyWhileBinding(evaluation, traits.threshold);
                if (evaluation.operatorCount == 0)
                    FailFormula("Chyba pri zpracovani zapisu funkce");
                --evaluation.operatorCount;  // the "(" goes without being applied
                break;
            case TokenAction::passOver:
            case TokenAction::count:
                continue;
        }
        if (!evaluation.valid) break;
    }
    ApplyWhileBinding(evaluation, sum);

    valid = evaluation.valid;
    if (evaluation.valueCount == 0) {
        // Nothing was pushed (spaces only, or "()"): there is no value to give.
        valid = false;
        return 0;
    }
    return evaluation.valueCount == 1 ? evaluation.top : values[1];
}
