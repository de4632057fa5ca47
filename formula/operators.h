// Applies one operator or function to the value stack of an evaluation. Inline, so that the
// evaluator's stacks and flag stay in its own registers and frame.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/evaluation.h"
#include "formula/symbols.h"

#define KRIVKA_ALWAYS_INLINE [[gnu::always_inline]] inline

// The largest magnitude of an exponent that "^" accepts.
inline constexpr Real exponentBound = 100;

// base ^ exponent into result; false when the exponent is beyond the bound: then nothing may be
// written.
KRIVKA_ALWAYS_INLINE bool Power(Real base, Real exponent, Real& result, bool& valid) {
    // The usual squares and cubes, multiplied as IntPower multiplies them: the square as
    // 1 × (base × base), where the 1 changes no bit, and the cube as base × (base × base).
    if (exponent == 2) {
        result = base * base;
        return true;
    }
    if (exponent == 3) {
        result = base * (base * base);
        return true;
    }
    // Written so that a NaN exponent is refused as well.
    if (!(std::fabs(exponent) <= exponentBound)) {
        valid = false;
        return false;
    }
    // The nearest whole number, halves away from zero, as std::round gives it but without a call:
    // within the bound the whole part converts exactly and the rest is exact.
    Real nearest = static_cast<Real>(static_cast<int32_t>(exponent));
    const Real rest = exponent - nearest;
    if (rest >= Real{0.5})
        nearest += 1;
    else if (rest <= Real{-0.5})
        nearest -= 1;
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

// The two operands replaced by compute(left, right, valid) in the left one's slot. Where the
// stack holds fewer, operators and operands did not alternate: nothing below slot 1 is taken.
template <typename State, typename Compute>
KRIVKA_ALWAYS_INLINE void ApplyBinary(State& evaluation, Compute compute) {
    if (evaluation.valueCount < 2) {
        evaluation.valid = false;
        return;
    }
    const Real right = TopValue(evaluation);
    Real& left = PopValue(evaluation);
    left = compute(left, right, evaluation.valid);
}

// The top value replaced by compute(top, valid) in its own slot.
template <typename State, typename Compute>
KRIVKA_ALWAYS_INLINE void ApplyUnary(State& evaluation, Compute compute) {
    if (evaluation.valueCount < 1) {
        evaluation.valid = false;
        return;
    }
    Real& top = TopValue(evaluation);
    top = compute(top, evaluation.valid);
}

// Applies one operator or function to the value stack, for either form of the state. A result
// that is refused is 0, but for an exponent beyond the bound, which writes nothing.
template <typename State>
KRIVKA_ALWAYS_INLINE void ApplyOperator(State& evaluation, char symbol) {
    switch (Masked(symbols[symbol].operation)) {
        case Operation::none:
        default:
            return;
        case Operation::add:
            return ApplyBinary(evaluation,
                               [](Real left, Real right, bool&) { return left + right; });
        case Operation::subtract:
            return ApplyBinary(evaluation,
                               [](Real left, Real right, bool&) { return left - right; });
        case Operation::multiply:
            return ApplyBinary(evaluation,
                               [](Real left, Real right, bool&) { return left * right; });
        case Operation::divide:
            return ApplyBinary(evaluation, [](Real left, Real right, bool& valid) {
                // A NaN divisor divides: only a small one is refused.
                if (std::fabs(right) < tolerance) {
                    valid = false;
                    return Real{0};
                }
                return left / right;
            });
        case Operation::power: {
            if (evaluation.valueCount < 2) {
                evaluation.valid = false;
                return;
            }
            const Real exponent = TopValue(evaluation);
            Real& base = PopValue(evaluation);
            Real result = 0;
            if (Power(base, exponent, result, evaluation.valid)) base = result;
            return;
        }
        case Operation::negate:
            // A zero stays a plain zero rather than becoming -0.
            return ApplyUnary(evaluation,
                              [](Real right, bool&) { return right == 0 ? 0 : -right; });
        case Operation::absolute:
            return ApplyUnary(evaluation, [](Real right, bool&) { return std::fabs(right); });
        case Operation::cosine:
            return ApplyUnary(evaluation, [](Real right, bool&) { return std::cos(right); });
        case Operation::sine:
            return ApplyUnary(evaluation, [](Real right, bool&) { return std::sin(right); });
        case Operation::tangent:
            return ApplyUnary(evaluation,
                              [](Real right, bool&) { return std::sin(right) / std::cos(right); });
        case Operation::logarithm:
            return ApplyUnary(evaluation, [](Real right, bool& valid) {
                if (right > tolerance) return std::log(right);
                valid = false;
                return Real{0};
            });
        case Operation::squareRoot:
            return ApplyUnary(evaluation, [](Real right, bool& valid) {
                if (right >= 0) return std::sqrt(right);
                valid = false;
                return Real{0};
            });
    }
}
