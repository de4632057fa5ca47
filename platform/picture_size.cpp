#include "platform/picture_size.h"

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
    const int cap = maxSide > 0 ? std::min(maxSide, kPictureMaxSide) : kPictureMaxSide;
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
    return ResampleKeepingLines(screen, size.width, size.height);
}
