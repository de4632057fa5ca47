// The curve: segments between neighbouring samples, each drawn whole or left out.
#include <cmath>

#include "platform/screen/graphics.h"
#include "plot/plot.h"

namespace {

// round(zoom * value), halves away from zero. fits is false where the result is no pixel
// coordinate at all; the plot's own samples always fit, only a caller with wild values reaches it.
int32_t ToPixelOffset(Real value, bool& fits) {
    const Real product = std::round(static_cast<Real>(zoom) * value);
    fits = std::fabs(product) < 1e9;
    return fits ? static_cast<int32_t>(product) : 0;
}

}  // namespace

bool InPlotRange(Real y) {
    return y > -50 && y < 50;
}

bool OnScreen(int32_t c) {
    return c >= 0 && (c <= screenWidth || c <= screenHeight);
}

void DrawSegment(Real x1, Real y1, Real x2, Real y2) {
    if (!InPlotRange(y1) || !InPlotRange(y2)) return;
    bool fits1 = false, fits2 = false, fits3 = false, fits4 = false;
    const int32_t px1 = screenWidth / 2 + ToPixelOffset(x1, fits1);
    const int32_t py1 = screenHeight / 2 - ToPixelOffset(y1, fits2);
    const int32_t px2 = screenWidth / 2 + ToPixelOffset(x2, fits3);
    const int32_t py2 = screenHeight / 2 - ToPixelOffset(y2, fits4);
    if (!fits1 || !OnScreen(px1)) return;
    if (!fits2 || !OnScreen(py1)) return;
    if (!fits3 || !OnScreen(px2)) return;
    if (!fits4 || !OnScreen(py2)) return;
    Line(static_cast<int16_t>(px1), static_cast<int16_t>(py1), static_cast<int16_t>(px2),
         static_cast<int16_t>(py2));
}

void DrawCurve(const Formula& record) {
    const Sample* previous = record.samples;
    for (const Sample* sample = record.samples; sample != nullptr; sample = sample->next) {
        DrawSegment(previous->x, previous->y, sample->x, sample->y);
        previous = sample;
    }
}
