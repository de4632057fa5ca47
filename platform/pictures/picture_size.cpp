// The size a pixel picture is shown at, and the picture at that size.
#include "platform/pictures/picture_size.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

PictureSize FitPicture(int screenWidth, int screenHeight, const TerminalSize& terminal,
                       int cellWidth, int cellHeight, int maxSide) {
    PictureSize natural{screenWidth, screenHeight};
    if (terminal.columns <= 0 || terminal.rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        screenWidth <= 0 || screenHeight <= 0) {
        return natural;
    }
    // The last text row stays free: a terminal that puts the cursor below a picture must not
    // have to scroll to do so.
    long long width = static_cast<long long>(terminal.columns) * cellWidth;
    long long height = static_cast<long long>(terminal.rows - 1) * cellHeight;
    const int cap = maxSide > 0 ? std::min(maxSide, pictureMaxSide) : pictureMaxSide;
    width = std::min<long long>(width, cap);
    height = std::min<long long>(height, cap);
    return FitPictureInSpace(screenWidth, screenHeight, width, height);
}

PictureSize FitPictureInSpace(int screenWidth, int screenHeight, long long width,
                              long long height) {
    if (screenWidth <= 0 || screenHeight <= 0) return {screenWidth, screenHeight};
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

namespace {

// A whole factor only repeats pixels: each run of one colour is filled at once, black found a
// word at a time, and the first row of each block is copied to the others.
void Enlarge(const Framebuffer& screen, int factor, Framebuffer& target) {
    const int width = screen.width;
    const size_t targetWidth = static_cast<size_t>(width) * factor;
    for (int y = 0; y < screen.height; ++y) {
        const uint8_t* source = &screen.pixels[static_cast<size_t>(y) * width];
        uint8_t* first = &target.pixels[static_cast<size_t>(y) * factor * targetWidth];
        int x = 0;
        while (x < width) {
            const uint8_t color = source[x];
            int end = x + 1;
            if (color == 0) {
                for (;;) {
                    uint64_t word;
                    if (end + 8 > width) break;
                    std::memcpy(&word, source + end, sizeof word);
                    if (word != 0) break;
                    end += 8;
                }
            }
            while (end < width && source[end] == color) ++end;
            std::memset(first + static_cast<size_t>(x) * factor, color,
                        static_cast<size_t>(end - x) * factor);
            x = end;
        }
        for (int copy = 1; copy < factor; ++copy) {
            std::memcpy(first + copy * targetWidth, first, targetWidth);
        }
    }
}

Framebuffer keptPicture;

}  // namespace

void ScalePictureInto(const Framebuffer& screen, PictureSize size, Framebuffer& target) {
    if (size.width == screen.width && size.height == screen.height) {
        target = screen;
        return;
    }
    const bool whole = screen.width > 0 && screen.height > 0 && size.width % screen.width == 0 &&
                       size.height % screen.height == 0 &&
                       size.width / screen.width == size.height / screen.height;
    if (!whole) {
        target = ResampleKeepingLines(screen, size.width, size.height);
        return;
    }
    target.width = size.width;
    target.height = size.height;
    // Every pixel is written below, so memory kept from before needs no clearing.
    target.pixels.resize(static_cast<size_t>(size.width) * size.height);
    Enlarge(screen, size.width / screen.width, target);
}

Framebuffer ScalePicture(const Framebuffer& screen, PictureSize size) {
    Framebuffer target;
    ScalePictureInto(screen, size, target);
    return target;
}

const Framebuffer& PictureAtSize(const Framebuffer& screen, PictureSize size) {
    if (size.width == screen.width && size.height == screen.height) return screen;
    ScalePictureInto(screen, size, keptPicture);
    return keptPicture;
}
