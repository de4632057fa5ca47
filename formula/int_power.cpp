// Whole powers by repeated squaring.
#include <cmath>
#include <cstdint>

#include "formula/formula.h"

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
