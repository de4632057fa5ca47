// Scaling the graphics screen with its texts kept readable.
#include "platform/pictures/screen_layers.h"

#include "platform/pictures/font8x8.h"
#include "platform/pictures/label_choice.h"

namespace {

// The reduced picture, its memory used again from one picture to the next as PictureAtSize does.
Framebuffer keptReduced;

}  // namespace

void DrawText(Framebuffer& picture, const std::string& text, int left, int top, uint8_t color) {
    for (const char c : text) {
        for (int row = 0; row < fontHeight; ++row) {
            const uint8_t bits = FontRow(c, row);
            const int y = top + row;
            if (bits == 0 || y < 0 || y >= picture.height) continue;
            for (int column = 0; column < fontWidth; ++column) {
                const int x = left + column;
                if ((bits & (0x80 >> column)) && x >= 0 && x < picture.width) {
                    picture.Set(x, y, color);
                }
            }
        }
        left += fontWidth;
    }
}

const Framebuffer& ScreenAtSize(const ScreenLayers& screen, PictureSize size) {
    const bool reduced = size.width < screen.pixels.width || size.height < screen.pixels.height;
    if (!reduced || screen.texts == nullptr || screen.lines.width <= 0 ||
        screen.lines.height <= 0) {
        return PictureAtSize(screen.pixels, size);
    }
    Framebuffer& picture = keptReduced;
    ScalePictureInto(screen.lines, size, picture);
    // Texts keep apart across by half a character: with the blank columns either side of the
    // glyphs that leaves 7 black pixels, over twice the room between the letters of one text.
    std::vector<LabelBox> written;
    // The texts that stand beside the axes on both sides (the origin's 0, the axes' names) are
    // placed first: a tick label crowded out costs less than the origin's 0.
    for (const bool namesAnAxis : {true, false}) {
        for (const ScreenText& text : *screen.texts) {
            // Cut at the picture's edge, "17.5" would read "17."; a text is written whole or not.
            if (text.text.empty() ||
                text.text.size() > static_cast<size_t>(size.width / fontWidth)) {
                continue;
            }
            const int width = static_cast<int>(text.text.size()) * fontWidth;
            const bool beside =
                StandsBesideALine(text.x, width, screen.lines.width, fontWidth) &&
                StandsBesideALine(text.y, fontHeight, screen.lines.height, fontWidth);
            if (beside != namesAnAxis) continue;
            const LabelBox box{
                ReducedLabelStart(text.x, width, size.width, screen.lines.width, fontWidth),
                ReducedLabelStart(text.y, fontHeight, size.height, screen.lines.height, fontWidth),
                width, fontHeight};
            if (box.left < 0 || box.top < 0 || box.left + box.width > size.width ||
                box.top + box.height > size.height || !ClearOfLabels(written, box, fontWidth / 2)) {
                continue;
            }
            written.push_back(box);
            DrawText(picture, text.text, box.left, box.top, text.color);
        }
    }
    return picture;
}
