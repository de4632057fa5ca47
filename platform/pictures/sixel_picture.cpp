// The Sixel picture of the whole screen.
#include "platform/pictures/sixel_picture.h"

#include "platform/pictures/picture_size.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/terminal/escapes.h"

std::string SixelPicture(const ScreenLayers& screen, const TerminalSize& terminal, int cellWidth,
                         int cellHeight, int sizeLimit, SixelRegisters registers) {
    PictureSize size = FitPicture(screen.pixels.width, screen.pixels.height, terminal, cellWidth,
                                  cellHeight, sizeLimit);
    // On a terminal the picture is the whole screen, from its top-left corner; with none (a file)
    // it is one picture after another, each where the cursor is.
    const bool onTerminal = terminal.columns > 0 && terminal.rows > 0;
    std::string out(onTerminal ? cursorHome : "");
    out += EncodeSixel(ScreenAtSize(screen, size), registers);
    return out;
}
