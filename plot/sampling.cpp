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
    const Real step = (xmax - xmin) / 300;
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

void PlotFormula() {
    Tokenize(formula);
    const Real xmax = 320 / static_cast<Real>(zoom);
    const Real xmin = -320 / static_cast<Real>(zoom);
    BuildSamples(formula, xmin, xmax);
}
