// The evaluator, its operators and the whole power as they stood before they were made faster,
// word for word but for the namespace: the reference of the differential test.
#include "tests/support/reference_evaluator.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace reference {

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

void ApplyOperator(Evaluation& evaluation, char symbol);
bool NextToken(Evaluation& evaluation);
Real IntPower(Real base, int32_t n, bool& valid);

// ---- whole power
namespace {

// base to the power n >= 0 by repeated squaring. Each level strips the highest set bit of n and
// squares afresh from base. span is 64-bit so that doubling it past 2^30 cannot overflow.
Real RaiseToNonNegative(Real base, int64_t n) {
    if (n == 0) return 1;
    if (n == 1) return base;
    Real square = base;
    int64_t span = 2;
    while (span <= n) {
        square = square * square;
        span = span * 2;
    }
    return RaiseToNonNegative(base, n - span / 2) * square;
}

}  // namespace

Real IntPower(Real base, int32_t n, bool& valid) {
    if (n < 0) {
        // Widened before the negation, so that the most negative exponent has a magnitude too.
        Real power = RaiseToNonNegative(base, -static_cast<int64_t>(n));
        if (std::fabs(power) > tolerance) return 1 / power;
        valid = false;
        return 0;
    }
    return RaiseToNonNegative(base, n);
}

// ---- operators
namespace {

// The largest magnitude of an exponent that "^" accepts.
constexpr Real exponentBound = 100;

int OperandCount(char symbol) {
    switch (symbol) {
        case '+':
        case '-':
        case '*':
        case '/':
        case '^':
            return 2;
        case '~':
        case 'a':
        case 'c':
        case 'l':
        case 'o':
        case 's':
        case 't':
            return 1;
        default:
            return 0;
    }
}

// False when the exponent is beyond the bound: then nothing may be written.
bool Power(Real base, Real exponent, Real& result, bool& valid) {
    // Written so that a NaN exponent is refused as well.
    if (!(std::fabs(exponent) <= exponentBound)) {
        valid = false;
        return false;
    }
    // A whole exponent, the usual one, is its own nearest whole number.
    const Real truncated = static_cast<Real>(static_cast<int32_t>(exponent));
    const Real nearest = truncated == exponent ? exponent : std::round(exponent);
    if (std::fabs(exponent - nearest) < tolerance) {
        result = IntPower(base, static_cast<int32_t>(nearest), valid);
    } else if (base < 0) {
        valid = false;
    } else if (base < tolerance) {
        result = 0;
    } else if (std::fabs(base - 1) < tolerance) {
        result = 1;
    } else {
        result = std::exp(exponent * std::log(base));
    }
    return true;
}

}  // namespace

void ApplyOperator(Evaluation& evaluation, char symbol) {
    const int operandCount = OperandCount(symbol);
    if (operandCount == 0) return;
    if (evaluation.valueCount < operandCount) {
        // Operators and operands did not alternate: there is nothing below slot 1 to take.
        evaluation.valid = false;
        return;
    }
    Real* values = evaluation.values;
    Real result = 0;
    const Real right = values[evaluation.valueCount];
    Real left = 0;
    if (operandCount == 2) {
        --evaluation.valueCount;
        left = values[evaluation.valueCount];
    }
    switch (symbol) {
        case '+':
            result = left + right;
            break;
        case '-':
            result = left - right;
            break;
        case '*':
            result = left * right;
            break;
        case '/':
            if (std::fabs(right) < tolerance)
                evaluation.valid = false;
            else
                result = left / right;
            break;
        case '^':
            if (!Power(left, right, result, evaluation.valid)) return;
            break;
        case '~':
            // A zero stays a plain zero rather than becoming -0.
            result = right == 0 ? 0 : -right;
            break;
        case 'a':
            result = std::fabs(right);
            break;
        case 'c':
            result = std::cos(right);
            break;
        case 's':
            result = std::sin(right);
            break;
        case 't':
            result = std::sin(right) / std::cos(right);
            break;
        case 'l':
            if (right > tolerance)
                result = std::log(right);
            else
                evaluation.valid = false;
            break;
        case 'o':
            if (right >= 0)
                result = std::sqrt(right);
            else
                evaluation.valid = false;
            break;
    }
    values[evaluation.valueCount] = result;
}

// ---- evaluator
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

}  // namespace reference
