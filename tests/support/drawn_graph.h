// A graph as krivka draws it, kept with its layers, and checks of the texts in a picture of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/screen_layers.h"
#include "platform/pictures/text_picture.h"

struct DrawnGraph {
    Framebuffer pixels;  // as the pixel pictures get it, in drawing order
    Framebuffer lines;
    std::vector<ScreenText> texts;

    ScreenLayers Layers() const { return ScreenLayers(pixels, lines, texts); }
};

// The frame and the curve of the formula at the zoom on a 640x480 screen.
DrawnGraph DrawGraph(const char* formulaText, int16_t zoomForGraph);

// "" when every lit pixel of the text's 8x8 glyphs, with the upper-left one at left, top, shows
// color in picture (those outside the picture not looked at); else how many do not.
std::string TextShownAt(const Framebuffer& picture, const std::string& text, int left, int top,
                        uint8_t color);

// The upper-left pixel of a text of the graph in a picture of width x height, rounded down.
void ScaledPlace(const DrawnGraph& graph, const ScreenText& text, int width, int height, int& left,
                 int& top);

// Where a picture shows a text of the graph, upper-left pixel.
struct TextPlace {
    ScreenText text;  // as the graph drew it
    int left = 0;
    int top = 0;
};

// What a picture reduced from the graph shows of its texts: those shown whole inside it in the
// 8x8 font, near their scaled places (within half their length across and half a character up
// or down), in drawing order, separated by spaces; places, where given, gets where each is.
// problem tells of any pixel that is neither a lit pixel of those texts nor as the lines reduced
// by ScalePicture have it: a text cut at the edge leaves such pixels.
std::string ReducedTextsShown(const Framebuffer& picture, const DrawnGraph& graph,
                              std::string& problem, std::vector<TextPlace>* places = nullptr);

// Four texts on a screen with one line: at 399x299 the second crowds the first and is left
// out, the third is clear of the first alone, the fourth is a row lower.
DrawnGraph CrowdedTexts();
