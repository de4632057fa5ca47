// The graphics screen as the pixel pictures take it: what was drawn, in the order it was drawn,
// and its lines and texts apart, so that a reduced picture can keep its texts at full size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/text_picture.h"

struct ScreenLayers {
    // A screen of lines only, such as a test draws.
    ScreenLayers(const Framebuffer& picture) : pixels(picture), lines(picture) {}
    ScreenLayers(const Framebuffer& drawn, const Framebuffer& linesAlone,
                 const std::vector<ScreenText>& screenTexts)
        : pixels(drawn), lines(linesAlone), texts(&screenTexts) {}

    const Framebuffer& pixels;  // lines and texts, each covering what was drawn before it
    const Framebuffer& lines;   // the same size, without the texts
    const std::vector<ScreenText>* texts = nullptr;
};

// Writes text in the 8x8 font with its upper-left pixel at left, top; what falls outside the
// picture is cut off.
void DrawText(Framebuffer& picture, const std::string& text, int left, int top, uint8_t color);

// The screen at size, as PictureAtSize gives it and valid as long. At the screen's own size or
// larger, its pixels as they were drawn, so that a curve drawn after a label covers it. Smaller,
// the lines reduced as ScalePicture does, and the texts written over them in the full font, each
// placed by ReducedLabelStart: beside the axis or the edge it was beside, or centred on the
// scaled place of the tick it was centred on. Shrunk, the font could not be read. A text is left
// out where it would not lie whole inside the picture or would crowd one written before it.
const Framebuffer& ScreenAtSize(const ScreenLayers& screen, PictureSize size);
