#include "formula/int_power.h"

Real IntPower(Real base, int32_t n, bool& valid) {
    Real power;
    if (!RaiseToInteger(base, n, power)) valid = false;
    return power;
}
