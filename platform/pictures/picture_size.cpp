#include "platform/pictures/picture_size.h"

#include <algorithm>

PictureSize FitPicture(int screenWidth, int screenHeight, const WindowSize& window, int cellWidth,
                       int cellHeight, int maxSide) {
    PictureSize natural{screenWidth, screenHeight};
    if (window.columns <= 0 || window.rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        screenWidth <= 0 || screenHeight <= 0) {
        return natural;
    }
    // The last text row stays free: a terminal that puts the cursor below a picture must not
    // have to scroll to do so.
    long long width = static_cast<long long>(window.columns) * cellWidth;
    long long height = static_cast<long long>(window.rows - 1) * cellHeight;
    const int cap = maxSide > 0 ? std::min(maxSide, pictureMaxSide) : pictureMaxSide;
    width = std::min<long long>(width, cap);
    height = std::min<long long>(height, cap);
    long long factor = std::min(width / screenWidth, height / screenHeight);
    if (factor >= 1) {
        return {static_cast<int>(screenWidth * factor), static_cast<int>(screenHeight * factor)};
    }
    // The widest picture whose height, rounded down, still fits.
    long long fittedWidth = std::min(width, ((height + 1) * screenWidth - 1) / screenHeight);
    long long fittedHeight = fittedWidth * screenHeight / screenWidth;
    return {static_cast<int>(std::max(fittedWidth, 1LL)),
            static_cast<int>(std::max(fittedHeight, 1LL))};
}

Framebuffer ScalePicture(const Framebuffer& screen, PictureSize size) {
    if (size.width == screen.width && size.height == screen.height) return screen;
    const bool whole = screen.width > 0 && screen.height > 0 && size.width % screen.width == 0 &&
                       size.height % screen.height == 0 &&
                       size.width / screen.width == size.height / screen.height;
    if (!whole) return ResampleKeepingLines(screen, size.width, size.height);
    // A whole factor only repeats pixels, and whole rows can be copied.
    const int factor = size.width / screen.width;
    Framebuffer target = MakeFramebuffer(size.width, size.height);
    for (int y = 0; y < screen.height; ++y) {
        const uint8_t* source = &screen.pixels[static_cast<size_t>(y) * screen.width];
        uint8_t* first = &target.pixels[static_cast<size_t>(y) * factor * size.width];
        for (int x = 0; x < screen.width; ++x) {
            std::fill(first + x * factor, first + (x + 1) * factor, source[x]);
        }
        for (int copy = 1; copy < factor; ++copy) {
            std::copy(first, first + size.width, first + static_cast<size_t>(copy) * size.width);
        }
    }
    return target;
}
