// The tick labels: a tick's distance as a number with one decimal.
#include "plot/tick_label.h"

#include <charconv>
#include <cmath>

#include "formula/formula.h"

std::string TickLabel(int32_t distance, int32_t zoom) {
    const Real value = std::fabs(static_cast<Real>(distance) / static_cast<Real>(zoom));
    if (!(value < 1e14)) return "?";
    // The tenths are rounded from the exact value of the quotient, halves up (printf would round
    // ties to even). value * 10 is hi + lo exactly, lo from the fused multiply-add; the sign of
    // (hi - k - 0.5) + lo, both terms exact, tells on which side of k + 0.5 the product lies.
    const Real hi = value * 10;
    const Real lo = std::fma(value, 10, -hi);
    const Real k = std::floor(hi);
    const Real aboveHalf = (hi - k - 0.5) + lo;
    const long long tenths = static_cast<long long>(k) + (aboveHalf >= 0 ? 1 : 0);
    char text[32];
    // Room is left for the point and the tenths digit.
    char* end = std::to_chars(text, text + sizeof text - 2, tenths / 10).ptr;
    *end++ = '.';
    *end++ = static_cast<char>('0' + tenths % 10);
    return std::string(text, end);
}
