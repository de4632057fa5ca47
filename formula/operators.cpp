#include <cmath>
#include <cstdint>

#include "formula/evaluation.h"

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
