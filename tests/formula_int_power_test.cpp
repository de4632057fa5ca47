// Tests of the whole powers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "formula/formula.h"

namespace {

struct IntPowerCase {
    Real base;
    int32_t n;
    Real power;
};

void PrintTo(const IntPowerCase& power, std::ostream* out) {
    *out << power.base << " ^ " << power.n;
}

class IntPowerTest : public ::testing::TestWithParam<IntPowerCase> {};

TEST_P(IntPowerTest, GivesThePowerExactly) {
    bool valid = true;
    EXPECT_EQ(IntPower(GetParam().base, GetParam().n, valid), GetParam().power);
    EXPECT_TRUE(valid);
}

INSTANTIATE_TEST_SUITE_P(
    Powers, IntPowerTest,
    ::testing::Values(IntPowerCase{0, 0, 1}, IntPowerCase{5, 0, 1}, IntPowerCase{-3, 0, 1},
                      IntPowerCase{0.1, 1, 0.1}, IntPowerCase{-7.25, 1, -7.25},
                      IntPowerCase{0, 5, 0}, IntPowerCase{-2, 3, -8}, IntPowerCase{-2, -3, -0.125},
                      IntPowerCase{-1, 100, 1}, IntPowerCase{-1, 99, -1},
                      IntPowerCase{10, -4, 1E-4}, IntPowerCase{2, -2, 0.25},
                      IntPowerCase{2, 100, std::ldexp(1.0, 100)}, IntPowerCase{3, 7, 2187},
                      IntPowerCase{0.5, -13, 8192}, IntPowerCase{1E200, 2, INFINITY},
                      // The largest exponents: no overflow on the way.
                      IntPowerCase{1, INT32_MAX, 1}, IntPowerCase{-1, INT32_MAX, -1},
                      IntPowerCase{-1, INT32_MIN, 1}));

class IntPowerRefusalTest : public ::testing::TestWithParam<IntPowerCase> {};

// A negative exponent is refused when the positive power is at most 1E-4 in magnitude.
TEST_P(IntPowerRefusalTest, ClearsTheFlag) {
    bool valid = true;
    IntPower(GetParam().base, GetParam().n, valid);
    EXPECT_FALSE(valid);
}

INSTANTIATE_TEST_SUITE_P(SmallPowers, IntPowerRefusalTest,
                         ::testing::Values(IntPowerCase{0, -1, 0}, IntPowerCase{0, -100, 0},
                                           IntPowerCase{1E-3, -2, 0}, IntPowerCase{0.5, -14, 0},
                                           IntPowerCase{-1E-2, -3, 0}, IntPowerCase{1E-4, -1, 0}));

TEST(IntPower, NeverSetsTheFlag) {
    bool valid = false;
    EXPECT_EQ(IntPower(2, 3, valid), 8);
    EXPECT_FALSE(valid);
    IntPower(2, -3, valid);
    EXPECT_FALSE(valid);
}

// Each level squares afresh from the base and strips the highest bit of the exponent, so the
// products come in this order; a different order rounds differently for most bases.
TEST(IntPower, MultipliesByRepeatedSquaring) {
    const Real base = 1.1;
    Real squares[7] = {base};
    for (int i = 1; i < 7; ++i) squares[i] = squares[i - 1] * squares[i - 1];
    // 100 = 64 + 32 + 4: ((1 * base^4) * base^32) * base^64
    const Real expected = ((1 * squares[2]) * squares[5]) * squares[6];
    bool valid = true;
    EXPECT_EQ(IntPower(base, 100, valid), expected);
    EXPECT_EQ(IntPower(base, -100, valid), 1 / expected);
    // 7 = 4 + 2 + 1: (base * base^2) * base^4
    EXPECT_EQ(IntPower(base, 7, valid), (base * squares[1]) * squares[2]);
    EXPECT_TRUE(valid);
}

}  // namespace
