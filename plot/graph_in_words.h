// The graph told in words, for screen readers and braille displays: what the formula does on the
// visible window, found from its samples and refined by its own evaluation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/plot.h"

// The most lines a description has.
inline constexpr int graphWordsMaxLines = 12;

// The description of the formula's graph as lines of ASCII without line ends: the window first
// (x across the sampled range, y halfHeight pixels either side of the centre, at atZoom), then
// where the formula has no value, the ends of the curve, its zeros, maxima and minima, poles and
// jumps, where it is constant, rises and falls, and where it leaves the window. The record's
// samples are those PlotFormula made at atZoom. The formula is evaluated between the samples only
// where no x can bring it to a ")" that ends the program.
std::vector<std::string> DescribeGraph(const Formula& record, int16_t atZoom, int32_t halfHeight);
