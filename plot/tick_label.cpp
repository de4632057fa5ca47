// The tick labels: a tick's distance as a number with one decimal.
#include "plot/tick_label.h"

#include <charconv>
#include <cmath>

std::string FixedPointText(Real magnitude, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    if (!(magnitude * static_cast<Real>(scale) < 1e15)) return "?";
    // The units are rounded from the exact value, halves up (printf would round ties to even).
    // magnitude * scale is hi + lo exactly, lo from the fused multiply-add; the sign of
    // (hi - k - 0.5) + lo, both terms exact, tells on which side of k + 0.5 the product lies.
    const Real hi = magnitude * static_cast<Real>(scale);
    const Real lo = std::fma(magnitude, static_cast<Real>(scale), -hi);
    const Real k = std::floor(hi);
    const Real aboveHalf = (hi - k - 0.5) + lo;
    const long long units = static_cast<long long>(k) + (aboveHalf >= 0 ? 1 : 0);
    char text[48];
    char* end = std::to_chars(text, text + 24, units / scale).ptr;
    *end++ = '.';
    long long rest = units % scale;
    for (long long digit = scale / 10; digit > 0; digit /= 10) {
        *end++ = static_cast<char>('0' + rest / digit);
        rest %= digit;
    }
    return std::string(text, end);
}

std::string TickLabel(int32_t distance, int32_t zoom) {
    return FixedPointText(std::fabs(static_cast<Real>(distance) / static_cast<Real>(zoom)), 1);
}
