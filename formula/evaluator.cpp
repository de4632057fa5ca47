#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "formula/evaluation.h"
#include "formula/operators.h"

namespace {

// Below the pending operators, in slot 0, lies a code that binds like "(": the search for
// operators to apply stops there without looking at the count.
constexpr char bottomOfOperators = '\0';
static_assert(BindingOf(bottomOfOperators) == openParenthesis);

// What an operator token asks for, by its symbol. For a binary operator or ")", the threshold:
// the pending operators that bind at least this tightly are applied before it. "^" is
// right-associative, so it applies only the prefix operators. "(", "~" and the functions have
// waits instead: they are pushed without applying anything. Every other symbol has 0.
constexpr uint8_t thresholdBits = 7;
constexpr uint8_t waits = 8;
static_assert((sum | product | prefix) == thresholdBits);

struct StepTable {
    uint8_t of[256];
};

constexpr StepTable MakeStepTable() {
    StepTable table{};
    const auto set = [&table](const char* symbols, uint8_t step) {
        for (; *symbols != 0; ++symbols) table.of[static_cast<unsigned char>(*symbols)] = step;
    };
    set("+-)", sum);
    set("*/", product);
    set("^", prefix);
    set("(~aclost", waits);
    return table;
}

constexpr StepTable stepOf = MakeStepTable();

constexpr char endSymbol = '$';

}  // namespace

Real EvaluateAt(const Formula& formula, Real x, bool& valid) {
    // The stacks are left unset: every slot is written before it is read. Their counts and the
    // top of the value stack are kept apart from the arrays, where they can stay in registers;
    // the top of the value stack is in no slot of its array.
    Evaluation evaluation;
    Real* const values = evaluation.values;
    char* const operators = evaluation.operators;
    std::ptrdiff_t valueCount = 0;
    Real top = 0;
    operators[0] = bottomOfOperators;
    std::ptrdiff_t operatorCount = 0;
    valid = true;
    const auto pushValue = [&](Real value) {
        values[valueCount] = top;
        ++valueCount;
        top = value;
    };
    const auto pushOperator = [&](char symbol) {
        ++operatorCount;
        operators[operatorCount] = symbol;
    };

    const Token* token = formula.tokens + 1;
    // The end entry, or a failure, moves the end to the token after the one being handled: the
    // rest is not read.
    const Token* end = formula.tokens + tokenSlots + 1;
    // Each token is told apart by tests in the order of how often its kind comes, rather than by
    // a switch: the jump table of a switch is predicted much worse on this machine.
    for (; token != end; ++token) {
        const char symbol = token->symbol;
        if (!token->isOperator) {
            // The end entry ends the table whatever its flag says.
            if (symbol == endSymbol) {
                end = token + 1;
            } else {
                pushValue(token->value);
            }
            continue;
        }
        if (symbol == 'x') {
            pushValue(x);
            continue;
        }
        const uint8_t step = stepOf.of[static_cast<unsigned char>(symbol)];
        const uint8_t threshold = step & thresholdBits;
        if (threshold == 0) {
            if (step == waits) {
                pushOperator(symbol);
            } else if (symbol == endSymbol) {
                end = token + 1;
            } else if (symbol == 'e') {
                pushValue(std::exp(Real{1}));
            } else if (symbol == 'P') {
                pushValue(std::numbers::pi_v<Real>);
            }
            // A code no rule names is passed over.
            continue;
        }
        for (;;) {
            const char pending = operators[operatorCount];
            const Binding binding = BindingOf(pending);
            if (binding < threshold) break;
            if (!ApplyOnStack(pending, binding, values, valueCount, top)) {
                valid = false;
                end = token + 1;
            }
            --operatorCount;
        }
        if (symbol == ')') {
            if (operatorCount == 0) FailFormula("Chyba pri zpracovani zapisu funkce");
            --operatorCount;  // the "(" goes without being applied
        } else {
            pushOperator(symbol);
        }
    }
    // The final unwinding stops at the first "(" left open.
    for (;;) {
        const char pending = operators[operatorCount];
        const Binding binding = BindingOf(pending);
        if (binding < sum) break;
        if (!ApplyOnStack(pending, binding, values, valueCount, top)) valid = false;
        --operatorCount;
    }

    if (valueCount == 0) {
        // Nothing was pushed (spaces only, or "()"): there is no value to give.
        valid = false;
        return 0;
    }
    return valueCount == 1 ? top : values[1];
}
