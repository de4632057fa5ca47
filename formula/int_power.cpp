#include "formula/int_power.h"

Real IntPower(Real base, int32_t n, bool& valid) {
    return RaiseToInteger(base, n, valid);
}
