// The text of a tick label.
#pragma once

#include <cstdint>
#include <string>

// distance / zoom with one decimal, rounded to the nearest tenth of the exact value of the
// quotient, halves up: 11.25 gives "11.3". No sign, a single 0 before the point below 1.
std::string TickLabel(int32_t distance, int32_t zoom);
