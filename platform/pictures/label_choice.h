// Where a picture puts a screen's labels, and which it keeps: one that would crowd a label kept
// before it is left out.
#pragma once

#include <vector>

// A label's place on a grid of cells or of pixels, width and height at least 1.
struct LabelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where pixel `at` of a screen side of screenSide falls on a picture side of pictureSide (cells
// or pixels), rounded down, also for the texts that begin before the screen's edge.
int ScaledLabelPlace(int at, int pictureSide, int screenSide);

// Where a text length pixels long that begins at start on a screen side of screenSide begins on
// a smaller picture side, kept at its full length. A text less than near pixels beside the
// screen's middle, where an axis runs, or beside an edge, and not across it, keeps the side it
// turns to that line at its scaled place, so that it stays beside it; any other text is one
// centred on its point, a tick, and keeps its centre pixel at the scaled place of that point.
int ReducedLabelStart(int start, int length, int pictureSide, int screenSide, int near);

// Whether such a text stands beside the middle or an edge rather than centred on a tick.
bool StandsBesideALine(int start, int length, int screenSide, int near);

// Whether box stays clear of every box in kept: apart by at least gapAcross on its left and
// right, not overlapping above and below (rows may touch).
bool ClearOfLabels(const std::vector<LabelBox>& kept, const LabelBox& box, int gapAcross);
