// The Sixel picture of the whole screen.
#include "platform/pictures/sixel_picture.h"

#include "platform/pictures/picture_size.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/terminal/escapes.h"

std::string SixelPicture(const ScreenLayers& screen, const TerminalSize& terminal, int cellWidth,
                         int cellHeight, int sizeLimit, SixelRegisters registers) {
    PictureSize size = FitPicture(screen.pixels.width, screen.pixels.height, terminal, cellWidth,
                                  cellHeight, sizeLimit);
    std::string out(cursorHome);
    out += EncodeSixel(ScreenAtSize(screen, size), registers);
    return out;
}
