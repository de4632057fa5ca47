// The text of a tick label, and of any number shown as the labels show theirs.
#pragma once

#include <cstdint>
#include <string>

#include "formula/formula.h"

// distance / zoom with one decimal, rounded to the nearest tenth of the exact value of the
// quotient, halves up: 11.25 gives "11.3". No sign, a single 0 before the point below 1.
std::string TickLabel(int32_t distance, int32_t zoom);

// magnitude (>= 0) with the given decimals (1..6), rounded as a tick label is: to the nearest
// unit of the last decimal of the exact value, halves up. "?" where the units of the last decimal
// reach 1E15.
std::string FixedPointText(Real magnitude, int decimals);
