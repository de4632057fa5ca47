// EvaluateAt: the formula's value at one x, read afresh from the token table with a stack of
// values and a stack of pending operators.
#include <cmath>
#include <numbers>

#include "formula/evaluation.h"
#include "formula/operators.h"
#include "formula/symbols.h"

namespace {

// Everything of one token is inlined into the loop, so that the counts, the cursor, the symbol
// and the flag stay in registers.
#define KRIVKA_INLINE [[gnu::always_inline]] inline

KRIVKA_INLINE void PushValue(EvaluationInRegisters& evaluation, Real value) {
    ++evaluation.valueCount;
    evaluation.values[evaluation.valueCount] = value;
}

KRIVKA_INLINE void PushOperator(EvaluationInRegisters& evaluation, char symbol) {
    ++evaluation.operatorCount;
    evaluation.operators[evaluation.operatorCount] = symbol;
}

KRIVKA_INLINE void ApplyWhileBinding(EvaluationInRegisters& evaluation, uint8_t threshold) {
    while (evaluation.operatorCount > 0) {
        const char top = evaluation.operators[evaluation.operatorCount];
        if (symbols[top].binding < threshold) break;
        ApplyOperator(evaluation, top);
        --evaluation.operatorCount;
    }
}

}  // namespace

Real EvaluateAt(const Formula& formula, Real x, bool& valid) {
    // The stacks are left unset: every slot is written before it is read.
    Real values[tokenSlots + 1];
    char operators[tokenSlots + 1];
    EvaluationInRegisters evaluation;
    evaluation.formula = &formula;
    evaluation.values = values;
    evaluation.operators = operators;
    evaluation.valueCount = 0;
    evaluation.operatorCount = 0;
    evaluation.tokenPosition = 1;
    evaluation.valid = true;

    bool haveToken = NextToken(evaluation);
    while (haveToken && evaluation.valid) {
        const char symbol = evaluation.currentSymbol;
        const SymbolTraits& traits = symbols[symbol];
        switch (traits.action) {
            case TokenAction::pushNumber:
                PushValue(evaluation, evaluation.currentNumber);
                break;
            case TokenAction::pushX:
                PushValue(evaluation, x);
                break;
            case TokenAction::pushE:
                PushValue(evaluation, std::exp(Real{1}));
                break;
            case TokenAction::pushPi:
                PushValue(evaluation, std::numbers::pi_v<Real>);
                break;
            case TokenAction::pushOperator:
                PushOperator(evaluation, symbol);
                break;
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
                break;
        }
        haveToken = NextToken(evaluation);
    }
    ApplyWhileBinding(evaluation, sum);

    valid = evaluation.valid;
    if (evaluation.valueCount == 0) {
        // Nothing was pushed (spaces only, or "()"): there is no value to give.
        valid = false;
        return 0;
    }
    return values[1];
}
