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

// Whether box stays clear of every box in kept: apart by at least gapAcross on its left and
// right, not overlapping above and below (rows may touch).
bool ClearOfLabels(const std::vector<LabelBox>& kept, const LabelBox& box, int gapAcross);
