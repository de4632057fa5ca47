// The Sixel picture of the whole screen.
#include "platform/pictures/sixel_picture.h"

#include "platform/display.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/sixel_encoder.h"

std::string SixelPicture(const ScreenLayers& screen, const WindowSize& window, int cellWidth,
                         int cellHeight) {
    PictureSize size = FitPicture(screen.pixels.width, screen.pixels.height, window, cellWidth,
                                  cellHeight, SixelSizeLimit());
    std::string out = "\x1b[H";
    out += EncodeSixel(ScreenAtSize(screen, size));
    return out;
}
