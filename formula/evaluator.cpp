#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "formula/evaluation.h"

namespace {

// How tightly each pending operator binds. An incoming operator applies the pending ones that
// bind at least as tightly as its threshold. "(" binds 0, so no incoming operator applies it.
enum Binding : uint8_t { openParenthesis = 0, sum = 1, product = 2, power = 3, prefix = 4 };

struct BindingTable {
    uint8_t of[256];
};

constexpr BindingTable MakeBindingTable() {
    BindingTable table{};
    const auto bind = [&table](std::string_view symbols, Binding binding) {
        for (const char c : symbols) table.of[static_cast<unsigned char>(c)] = binding;
    };
    bind("+-", sum);
    bind("*/", product);
    bind("^", power);
    bind("~aclost", prefix);
    return table;
}

constexpr BindingTable bindingOf = MakeBindingTable();

void PushValue(Evaluation& evaluation, Real value) {
    ++evaluation.valueCount;
    evaluation.values[evaluation.valueCount] = value;
}

void PushOperator(Evaluation& evaluation, char symbol) {
    ++evaluation.operatorCount;
    evaluation.operators[evaluation.operatorCount] = symbol;
}

void ApplyWhileBinding(Evaluation& evaluation, Binding threshold) {
    while (evaluation.operatorCount > 0) {
        const char top = evaluation.operators[evaluation.operatorCount];
        if (bindingOf.of[static_cast<unsigned char>(top)] < threshold) break;
        ApplyOperator(evaluation, top);
        --evaluation.operatorCount;
    }
}

}  // namespace

bool NextToken(Evaluation& evaluation) {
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

Real EvaluateAt(const Formula& formula, Real x, bool& valid) {
    // The stacks are left unset: every slot is written before it is read.
    Evaluation evaluation;
    evaluation.formula = &formula;
    evaluation.valueCount = 0;
    evaluation.operatorCount = 0;
    evaluation.tokenPosition = 1;
    evaluation.valid = true;

    bool haveToken = NextToken(evaluation);
    while (haveToken && evaluation.valid) {
        const char symbol = evaluation.currentSymbol;
        switch (symbol) {
            case '&':
                PushValue(evaluation, evaluation.currentNumber);
                break;
            case 'x':
                PushValue(evaluation, x);
                break;
            case 'e':
                PushValue(evaluation, std::exp(Real{1}));
                break;
            case 'P':
                PushValue(evaluation, std::numbers::pi_v<Real>);
                break;
            case '(':
            case '~':
            case 'a':
            case 'c':
            case 'l':
            case 'o':
            case 's':
            case 't':
                PushOperator(evaluation, symbol);
                break;
            case '^':
                ApplyWhileBinding(evaluation, prefix);
                PushOperator(evaluation, symbol);
                break;
            case '*':
            case '/':
                ApplyWhileBinding(evaluation, product);
                PushOperator(evaluation, symbol);
                break;
            case '+':
            case '-':
                ApplyWhileBinding(evaluation, sum);
                PushOperator(evaluation, symbol);
                break;
            case ')':
                ApplyWhileBinding(evaluation, sum);
                if (evaluation.operatorCount == 0)
                    FailFormula("Chyba pri zpracovani zapisu funkce");
                --evaluation.operatorCount;  // the "(" goes without being applied
                break;
            default:
                break;  // a code no rule names is passed over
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
    return evaluation.values[1];
}
