// The samples of the formula across the range that the zoom makes visible.
#include <new>

#include "plot/plot.h"

namespace {

void ReleaseSamples(Formula& record) {
    Sample* sample = record.samples;
    while (sample != nullptr) {
        Sample* next = sample->next;
        delete sample;
        sample = next;
    }
    record.samples = nullptr;
}

}  // namespace

void BuildSamples(Formula& record, Real xmin, Real xmax) {
    ReleaseSamples(record);
    const Real step = SampleStep(xmin, xmax);
    Sample** tail = &record.samples;
    // Not a counted loop: the sums carry their rounding, and the run ends at the first sum past
    // xmax, which may leave the last value out.
    for (Real x = xmin; x <= xmax; x = x + step) {
        bool valid = true;
        const Real y = EvaluateAt(record, x, valid);
        if (!valid) continue;
        // Without memory the curve ends where the heap ran out rather than the program.
        Sample* sample = new (std::nothrow) Sample{x, y, nullptr};
        if (sample == nullptr) break;
        *tail = sample;
        tail = &sample->next;
    }
}

void SampledRange(int16_t atZoom, Real& xmin, Real& xmax) {
    xmax = 320 / static_cast<Real>(atZoom);
    xmin = -320 / static_cast<Real>(atZoom);
}

void PlotFormula() {
    Tokenize(formula);
    Real xmin = 0, xmax = 0;
    SampledRange(zoom, xmin, xmax);
    BuildSamples(formula, xmin, xmax);
}
