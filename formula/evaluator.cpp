#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "formula/evaluation.h"
#include "formula/operators.h"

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

// The code of the end of the table, whether its entry is there or slot 50 has passed.
constexpr char endSymbol = '$';

}  // namespace

Real EvaluateAt(const Formula& formula, Real x, bool& valid) {
    // The stacks are left unset: every slot is written before it is read. Their counts, the flag
    // and the top of the value stack are kept apart from the arrays, where they can stay in
    // registers.
    Evaluation evaluation;
    Real* const values = evaluation.values;
    char* const operators = evaluation.operators;
    int valueCount = 0;
    int operatorCount = 0;
    bool stillValid = true;
    Real top = 0;
    const auto pushValue = [&](Real value) {
        values[valueCount] = top;
        ++valueCount;
        top = value;
    };
    const auto pushOperator = [&](char symbol) {
        ++operatorCount;
        operators[operatorCount] = symbol;
    };

    for (int position = 1;; ++position) {
        char symbol = endSymbol;
        // After a failure the rest of the table is not read.
        if (position <= tokenSlots && stillValid) {
            const Token& token = formula.tokens[position];
            symbol = token.symbol;
            if (!token.isOperator && symbol != endSymbol) {
                pushValue(token.value);
                continue;
            }
        }
        Binding threshold;
        switch (symbol) {
            case 'x':
                pushValue(x);
                continue;
            case 'e':
                pushValue(std::exp(Real{1}));
                continue;
            case 'P':
                pushValue(std::numbers::pi_v<Real>);
                continue;
            case '(':
            case '~':
            case 'a':
            case 'c':
            case 'l':
            case 'o':
            case 's':
            case 't':
                pushOperator(symbol);
                continue;
            case '^':
                threshold = prefix;
                break;
            case '*':
            case '/':
                threshold = product;
                break;
            case '+':
            case '-':
            case ')':
            case endSymbol:
                threshold = sum;
                break;
            default:
                continue;  // a code no rule names is passed over
        }
        while (operatorCount > 0) {
            const char pending = operators[operatorCount];
            if (bindingOf.of[static_cast<unsigned char>(pending)] < threshold) break;
            ApplyOnStack(pending, values, valueCount, top, stillValid);
            --operatorCount;
        }
        if (symbol == endSymbol) break;
        if (symbol == ')') {
            if (operatorCount == 0) FailFormula("Chyba pri zpracovani zapisu funkce");
            --operatorCount;  // the "(" goes without being applied
        } else {
            pushOperator(symbol);
        }
    }

    valid = stillValid;
    if (valueCount == 0) {
        // Nothing was pushed (spaces only, or "()"): there is no value to give.
        valid = false;
        return 0;
    }
    return valueCount == 1 ? top : values[1];
}
