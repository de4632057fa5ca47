// Applies one operator or function to the value stack of an evaluation. Inline, so that the
// evaluator's stacks and flag stay in its own registers and frame.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/evaluation.h"
#include "formula/symbols.h"

// The largest magnitude of an exponent that "^" accepts.
inline constexpr Real exponentBound = 100;

// base ^ exponent into result; false when the exponent is beyond the bound: then nothing may be
// written.
[[gnu::always_inline]] inline bool Power(Real base, Real exponent, Real& result, bool& valid) {
    // Written so that a NaN exponent is refused as well.
    if (!(std::fabs(exponent) <= exponentBound)) {
        valid = false;
        return false;
    }
    // A whole exponent, the usual one, is its own nearest whole number.
    const Real truncated = static_cast<Real>(static_cast<int32_t>(exponent));
    const Real nearest = truncated == exponent ? exponent : std::round(exponent);
    if (std::fabs(exponent - nearest) < tolerance) {
        // IntPower gets a flag of its own: were the evaluation's handed to a call, its whole
        // state would have to live in memory.
        bool powerValid = true;
        result = IntPower(base, static_cast<int32_t>(nearest), powerValid);
        if (!powerValid) valid = false;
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

// Applies one operator or function to the value stack, for either form of the state.
template <typename State>
[[gnu::always_inline]] inline void ApplyOperator(State& evaluation, char symbol) {
    const SymbolTraits& traits = symbols[symbol];
    const int operandCount = traits.operands;
    if (operandCount == 0) return;
    if (evaluation.valueCount < operandCount) {
        // Operators and operands did not alternate: there is nothing below slot 1 to take.
        evaluation.valid = false;
        return;
    }
    Real* const values = evaluation.values;
    Real result = 0;
    const Real right = values[evaluation.valueCount];
    Real left = 0;
    if (operandCount == 2) {
        --evaluation.valueCount;
        left = values[evaluation.valueCount];
    }
    switch (traits.operation) {
        case Operation::none:
            break;
        case Operation::add:
            result = left + right;
            break;
        case Operation::subtract:
            result = left - right;
            break;
        case Operation::multiply:
            result = left * right;
            break;
        case Operation::divide:
            if (std::fabs(right) < tolerance)
                evaluation.valid = false;
            else
                result = left / right;
            break;
        case Operation::power:
            if (!Power(left, right, result, evaluation.valid)) return;
            break;
        case Operation::negate:
            // A zero stays a plain zero rather than becoming -0.
            result = right == 0 ? 0 : -right;
            break;
        case Operation::absolute:
            result = std::fabs(right);
            break;
        case Operation::cosine:
            result = std::cos(right);
            break;
        case Operation::sine:
            result = std::sin(right);
            break;
        case Operation::tangent:
            result = std::sin(right) / std::cos(right);
            break;
        case Operation::logarithm:
            if (right > tolerance)
                result = std::log(right);
            else
                evaluation.valid = false;
            break;
        case Operation::squareRoot:
            if (right >= 0)
                result = std::sqrt(right);
            else
                evaluation.valid = false;
            break;
    }
    values[evaluation.valueCount] = result;
}
