#include "plot/tick_label.h"

#include <cmath>
#include <cstdio>

#include "formula/formula.h"

std::string TickLabel(int32_t distance, int32_t zoom) {
    const Real value = static_cast<Real>(distance) / static_cast<Real>(zoom);
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return "?";
    // printf rounds ties to even, so the tenths are taken from the exact decimal expansion of the
    // quotient instead: every double has one, and 80 digits after the point hold all of it for
    // the quotients a screen can produce.
    char exact[128];
    std::snprintf(exact, sizeof exact, "%.80f", std::fabs(value));
    std::string digits(exact);
    const size_t point = digits.find('.');
    std::string kept = digits.substr(0, point + 2);  // whole part, point, tenths
    if (digits[point + 2] >= '5') {
        // Add one tenth, carrying leftwards over the point.
        size_t i = kept.size();
        bool carry = true;
        while (carry && i-- > 0) {
            if (kept[i] == '.') continue;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                carry = false;
            }
        }
        if (carry) kept.insert(kept.begin(), '1');
    }
    return kept;
}
