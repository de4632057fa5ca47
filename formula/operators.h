// The operators and functions, inline so that the evaluator applies them without a call. Each
// returns false where it refuses its operands; the caller clears the flag then.
#pragma once

#include <cmath>
#include <cstddef>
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

// An exponent beyond the bound writes nothing, so the result is the base that stays in its slot.
[[gnu::always_inline]] inline bool Power(Real base, Real exponent, Real& result) {
    // Written so that a NaN exponent is refused as well.
    if (!(std::fabs(exponent) <= exponentBound)) {
        result = base;
        return false;
    }
    // A whole exponent, the usual one, is its own nearest whole number.
    const int32_t truncated = static_cast<int32_t>(exponent);
    if (static_cast<Real>(truncated) == exponent) return RaiseToInteger(base, truncated, result);
    const Real nearest = RoundExponent(exponent);
    if (std::fabs(exponent - nearest) < tolerance)
        return RaiseToInteger(base, static_cast<int32_t>(nearest), result);
    if (base < 0) {
        result = 0;
        return false;
    }
    if (base < tolerance) {
        result = 0;
    } else if (std::fabs(base - 1) < tolerance) {
        result = 1;
    } else {
        result = std::exp(exponent * std::log(base));
    }
    return true;
}

inline bool Divide(Real left, Real right, Real& result) {
    if (std::fabs(right) < tolerance) {
        result = 0;
        return false;
    }
    result = left / right;
    return true;
}

inline bool Logarithm(Real operand, Real& result) {
    if (operand > tolerance) {
        result = std::log(operand);
        return true;
    }
    result = 0;
    return false;
}

inline bool SquareRoot(Real operand, Real& result) {
    if (operand >= 0) {
        result = std::sqrt(operand);
        return true;
    }
    result = 0;
    return false;
}

// How tightly each operator binds when it is pending. An incoming operator applies the pending
// ones that bind at least as tightly as its threshold. "(" binds 0, so no incoming operator
// applies it; neither does any code that names no operator.
enum Binding : uint8_t { openParenthesis = 0, sum = 1, product = 2, power = 3, prefix = 4 };

struct BindingTable {
    Binding of[256];
};

constexpr BindingTable MakeBindingTable() {
    BindingTable table{};
    const auto bind = [&table](const char* symbols, Binding binding) {
        for (; *symbols != 0; ++symbols) table.of[static_cast<unsigned char>(*symbols)] = binding;
    };
    bind("+-", sum);
    bind("*/", product);
    bind("^", power);
    bind("~aclost", prefix);
    return table;
}

inline constexpr BindingTable bindingOf = MakeBindingTable();

constexpr Binding BindingOf(char symbol) {
    return bindingOf.of[static_cast<unsigned char>(symbol)];
}

// Applies one operator or function, of the given binding, to a value stack of count values
// whose top is kept apart: slots 1..count-1 are in values, slot count is top. With too few
// values the stack is left as it is; a refused operand leaves 0 in the result's slot, a refused
// exponent the base. A symbol that binds 0 is no operator and changes nothing.
[[gnu::always_inline]] inline bool ApplyOnStack(char symbol, Binding binding, const Real* values,
                                                std::ptrdiff_t& count, Real& top) {
    if (binding == openParenthesis) return true;
    if (binding == prefix) {
        if (count < 1) return false;
        // Tested in two short runs rather than by one switch: a jump table is predicted worse
        // on this machine.
        if (symbol < 'm') {
            if (symbol == 'a') {
                top = std::fabs(top);
                return true;
            }
            if (symbol == 'c') {
                top = std::cos(top);
                return true;
            }
            return Logarithm(top, top);
        }
        if (symbol == 'o') return SquareRoot(top, top);
        if (symbol == 's') {
            top = std::sin(top);
            return true;
        }
        if (symbol == 't') {
            top = std::sin(top) / std::cos(top);
            return true;
        }
        // A zero stays a plain zero rather than becoming -0.
        top = top == 0 ? 0 : -top;
        return true;
    }
    if (count < 2) return false;
    --count;
    const Real left = values[count];
    switch (binding) {
        case sum:
            top = symbol == '+' ? left + top : left - top;
            return true;
        case product:
            if (symbol == '/') return Divide(left, top, top);
            top = left * top;
            return true;
        default:
            return Power(left, top, top);
    }
}
