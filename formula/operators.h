// The operators and functions, inline so that the evaluator applies them without a call.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/formula.h"
#include "formula/int_power.h"

// The largest magnitude of an exponent that "^" accepts.
inline constexpr Real exponentBound = 100;

// std::round for a magnitude of at most exponentBound, without its call: the truncation and
// the rest beside it are both exact there.
inline Real RoundExponent(Real exponent) {
    const Real whole = static_cast<Real>(static_cast<int32_t>(exponent));
    const Real rest = exponent - whole;
    if (rest >= Real{0.5}) return whole + 1;
    if (rest <= Real{-0.5}) return whole - 1;
    return whole;
}

// False when the exponent is beyond the bound: then nothing may be written.
inline bool Power(Real base, Real exponent, Real& result, bool& valid) {
    // Written so that a NaN exponent is refused as well.
    if (!(std::fabs(exponent) <= exponentBound)) {
        valid = false;
        return false;
    }
    const Real nearest = RoundExponent(exponent);
    if (std::fabs(exponent - nearest) < tolerance) {
        result = RaiseToInteger(base, static_cast<int32_t>(nearest), valid);
    } else if (base < 0) {
        valid = false;
        result = 0;
    } else if (base < tolerance) {
        result = 0;
    } else if (std::fabs(base - 1) < tolerance) {
        result = 1;
    } else {
        result = std::exp(exponent * std::log(base));
    }
    return true;
}

// For a binary operator: takes the value below the top into left, or clears the flag when there
// is none.
inline bool TakeLeft(const Real* values, int& count, Real& left, bool& valid) {
    if (count < 2) {
        valid = false;
        return false;
    }
    --count;
    left = values[count];
    return true;
}

// For a function or the negation: false, with the flag cleared, when there is no operand.
inline bool HasOperand(int count, bool& valid) {
    if (count < 1) {
        valid = false;
        return false;
    }
    return true;
}

// Applies one operator or function to a value stack of count values whose top is kept apart:
// slots 1..count-1 are in values, slot count is top. Too few values clear the flag and leave
// the stack; a refused operand leaves 0 in the result's slot, a refused exponent the base.
inline void ApplyOnStack(char symbol, const Real* values, int& count, Real& top, bool& valid) {
    Real left;
    switch (symbol) {
        case '+':
            if (TakeLeft(values, count, left, valid)) top = left + top;
            return;
        case '-':
            if (TakeLeft(values, count, left, valid)) top = left - top;
            return;
        case '*':
            if (TakeLeft(values, count, left, valid)) top = left * top;
            return;
        case '/':
            if (!TakeLeft(values, count, left, valid)) return;
            if (std::fabs(top) < tolerance) {
                valid = false;
                top = 0;
            } else {
                top = left / top;
            }
            return;
        case '^':
            if (TakeLeft(values, count, left, valid) && !Power(left, top, top, valid)) top = left;
            return;
        case '~':
            // A zero stays a plain zero rather than becoming -0.
            if (HasOperand(count, valid)) top = top == 0 ? 0 : -top;
            return;
        case 'a':
            if (HasOperand(count, valid)) top = std::fabs(top);
            return;
        case 'c':
            if (HasOperand(count, valid)) top = std::cos(top);
            return;
        case 's':
            if (HasOperand(count, valid)) top = std::sin(top);
            return;
        case 't':
            if (HasOperand(count, valid)) top = std::sin(top) / std::cos(top);
            return;
        case 'l':
            if (!HasOperand(count, valid)) return;
            if (top > tolerance) {
                top = std::log(top);
            } else {
                valid = false;
                top = 0;
            }
            return;
        case 'o':
            if (!HasOperand(count, valid)) return;
            if (top >= 0) {
                top = std::sqrt(top);
            } else {
                valid = false;
                top = 0;
            }
            return;
        default:
            return;
    }
}
