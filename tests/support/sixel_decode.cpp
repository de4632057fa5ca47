// Decoding Sixel with libsixel, where it is installed.
#include "tests/support/sixel_decode.h"

#include <cstdlib>

#ifdef KRIVKA_HAVE_LIBSIXEL
#include <sixel.h>
#endif

// Settled when the tests are built. Where it is false, DecodeSixelPicture leaves the picture alone
// and returns a problem text.
bool CanDecodeSixel() {
#ifdef KRIVKA_HAVE_LIBSIXEL
    return true;
#else
    return false;
#endif
}

std::string DecodeSixelPicture(const std::string& text, Framebuffer& picture) {
#ifndef KRIVKA_HAVE_LIBSIXEL
    (void)text;
    (void)picture;
    return "libsixel not installed";
#else
    const size_t start = text.find("\x1bP");
    // If no start was found, this search begins at npos and fails too, so the one check below
    // covers both.
    const size_t end = text.find("\x1b\\", start);
    if (start == std::string::npos || end == std::string::npos) return "no DCS";
    // The two extra bytes keep the closing ESC and backslash in what the decoder gets.
    std::string bytes = text.substr(start, end + 2 - start);
    unsigned char* pixels = nullptr;
    unsigned char* colors = nullptr;
    int width = 0, height = 0, count = 0;
    const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &pixels, &width,
                                                &height, &colors, &count, nullptr);
    if (SIXEL_FAILED(status)) return "libsixel could not decode it";
    // The picture takes the size the decoder reports, and is replaced even if a colour turns out
    // wrong later.
    picture = MakeFramebuffer(width, height);
    std::string problem;
    for (int y = 0; y < height && problem.empty(); ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels no sixel touched are left at 255; the terminal shows register 0 there.
            int index = pixels[static_cast<size_t>(y) * width + x];
            if (index >= count) index = 0;
            const unsigned char* got = &colors[3 * index];
            int found = -1;
            // The first palette entry with all three channels within one of the decoded colour
            // wins: a decoded 171 still matches a channel of 170.
            for (int c = 0; c < 16 && found < 0; ++c) {
                // Percent and back may be off by one.
                if (std::abs(got[0] - palette[c].red) <= 1 &&
                    std::abs(got[1] - palette[c].green) <= 1 &&
                    std::abs(got[2] - palette[c].blue) <= 1) {
                    found = c;
                }
            }
            if (found < 0) {
                // A non-empty problem also stops the outer loop, so the first bad pixel in reading
                // order is the one reported.
                problem =
                    "a colour not in the palette at " + std::to_string(x) + "," + std::to_string(y);
                break;
            }
            picture.Set(x, y, static_cast<uint8_t>(found));
        }
    }
    // No allocator was passed to the decoder, so its buffers come from malloc and are freed here.
    free(pixels);
    free(colors);
    return problem;
#endif
}
