// Plotting: the samples of the formula, the curve, the frame and the graph screen.
#pragma once

#include <cstdint>

#include "formula/formula.h"

struct Sample {
    Real x;
    Real y;
    Sample* next;
};

// Pixels per unit on both axes, 1..200.
extern int16_t zoom;
// Size of the open graphics screen, recorded by DrawAxes.
extern int32_t screenWidth;
extern int32_t screenHeight;
extern bool quitRequested;

void PlotFormula();
// The range of x that PlotFormula samples at a zoom: 320 pixels either side of the centre.
void SampledRange(int16_t atZoom, Real& xmin, Real& xmax);
void BuildSamples(Formula& formula, Real xmin, Real xmax);
// The step BuildSamples takes from xmin to xmax.
inline Real SampleStep(Real xmin, Real xmax) {
    return (xmax - xmin) / 300;
}
void DrawCurve(const Formula& formula);
void DrawSegment(Real x1, Real y1, Real x2, Real y2);
bool InPlotRange(Real y);
bool OnScreen(int32_t c);
void DrawAxes();
void CenteredText(int16_t anchorX, int16_t anchorY, const char* label, int16_t dirX, int16_t dirY,
                  int16_t gap);
void ShowGraph();
