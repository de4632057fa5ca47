// The expected pictures of the window and the comparison with what the server has.
#include "tests/window/window_pictures.h"

#include <poll.h>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/screen_layers.h"
#include "tests/support/child_program.h"

// Builds the picture a window should show and compares it with the one read from the X server. The
// graph's layers are scaled to the size that fits the window, turned from palette indexes into
// 0xRRGGBB and centred on black. The polling function reads the window repeatedly and hands each
// reading to the comparison, whose text doubles as the result: an empty string means equal.
RgbImage ExpectedWindow(const DrawnGraph& graph, int width, int height) {
    const PictureSize size =
        FitPictureInSpace(graph.pixels.width, graph.pixels.height, width, height);
    const Framebuffer& picture = ScreenAtSize(graph.Layers(), size);
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    // Halves round down: a 640-pixel-wide picture in a 1000-pixel window starts at column 180, and
    // an odd leftover pixel goes to the right or bottom.
    const int left = (width - picture.width) / 2, top = (height - picture.height) / 2;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& c = palette[picture.At(x, y)];
            image.pixels[static_cast<size_t>(y + top) * width + x + left] =
                static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
        }
    }
    return image;
}

std::string Difference(const RgbImage& shown, const RgbImage& expected) {
    if (shown.width != expected.width || shown.height != expected.height) {
        return "the window is " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
               ", not " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
    }
    size_t wrong = 0, first = 0;
    // One index serves both images because the sizes were found equal above.
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        if (shown.pixels[i] == expected.pixels[i]) continue;
        if (wrong++ == 0) first = i;
    }
    if (wrong == 0) return "";
    // The index is turned back into x,y: at width 640, index 1290 gives 10,2.
    return std::to_string(wrong) + " pixels differ, the first at " +
           std::to_string(first % shown.width) + "," + std::to_string(first / shown.width);
}

std::string AwaitPicture(XClient& x, Window window, const RgbImage& expected) {
    // Stays the answer if no read succeeds before the deadline; a later failed read keeps the last
    // difference found.
    std::string difference = "the window could not be read";
    const long long deadline = NowMs() + windowWaitMs;
    while (NowMs() < deadline) {
        RgbImage shown;
        if (x.Read(window, shown)) {
            difference = Difference(shown, expected);
            if (difference.empty()) return "";
        }
        poll(nullptr, 0, 20);
    }
    return difference;
}
