// Whole powers, inline so that "^" in the evaluator multiplies without a call.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/formula.h"

// base to the power n by repeated squaring: base^(2^k) for every set bit k of n, multiplied
// into the power from the lowest bit up. That is the order of the recursion that strips the
// highest bit of n and squares afresh from base, so the roundings are the same; its innermost
// 1 * square is square itself.
inline Real RaiseToNonNegative(Real base, uint64_t n) {
    // The usual square: the recursion's 1 * (base * base) is base * base.
    if (n == 2) return base * base;
    if (n == 0) return 1;
    Real square = base;
    while ((n & 1) == 0) {
        square = square * square;
        n >>= 1;
    }
    Real power = square;
    for (n >>= 1; n != 0; n >>= 1) {
        square = square * square;
        if (n & 1) power = power * square;
    }
    return power;
}

// IntPower's work: false, with power 0, where the reciprocal is refused.
inline bool RaiseToInteger(Real base, int32_t n, Real& power) {
    if (n >= 0) {
        power = RaiseToNonNegative(base, static_cast<uint64_t>(n));
        return true;
    }
    // Widened before the negation, so that the most negative exponent has a magnitude too.
    const Real positive = RaiseToNonNegative(base, static_cast<uint64_t>(-static_cast<int64_t>(n)));
    if (std::fabs(positive) > tolerance) {
        power = 1 / positive;
        return true;
    }
    power = 0;
    return false;
}
