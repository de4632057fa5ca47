// What a real terminal's screenshot shows of krivka: the graph's picture found by its frame and
// compared colour for colour, the braille picture, the screen as it stood before.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/drawn_graph.h"
#include "tests/window/x_client.h"

struct PictureFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The picture's frame in the screenshot, found by the graph's axes, which run from edge to edge
// of its screen: the longest lines across and down of pixels in a lit colour of the palette (1
// to 15, as the pixel pictures show them); false where there are none.
bool FindPictureFrame(const RgbImage& shot, PictureFrame& frame);

// "" when the screenshot shows the graph's screen at the frame's size inside the frame, each
// pixel in its palette colour; the black of the screen may show as one colour of the
// terminal's own (the background a Sixel picture leaves). Else how it differs.
std::string PictureDifference(const RgbImage& shot, const PictureFrame& frame,
                              const DrawnGraph& graph);

// "" when the screenshot shows the graph as braille: a terminal of columns x rows whose cells
// fill areaWidth x areaHeight pixels somewhere in the shot, each cell lit (a braille character
// with dots, a letter of a label) where krivka's braille picture for that terminal and the cell
// size it assumed has one, and blank where it has none. Else how many cells differ.
std::string BrailleDifference(const RgbImage& shot, const DrawnGraph& graph, int columns, int rows,
                              int areaWidth, int areaHeight, int cellWidth, int cellHeight);

// How many pixels differ between two screenshots of one size, and the rectangle holding them.
int DifferingPixels(const RgbImage& a, const RgbImage& b, PictureFrame& where);

// The colour most pixels of the shot have: the terminal's background where it shows text.
uint32_t CommonestColor(const RgbImage& shot);

// "" when every row of pixels in the shot that is not as it was before has mostly the
// background of the before shot (its commonest colour), and every pixel is a
// colour the before shot shows or a blend of the background with one: the terminal's own
// colours, no band or letter in krivka's. Else the first row that does not.
std::string OwnColorsOnly(const RgbImage& shot, const RgbImage& before);

// The shot as a PNG-less file a person can open after converting: binary PPM.
bool WritePpm(const RgbImage& shot, const std::string& path);
