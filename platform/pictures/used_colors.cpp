// The scan for the colours a picture uses, black skipped a word at a time.
#include "platform/pictures/used_colors.h"

#include <cstring>

uint16_t UsedColors(const Framebuffer& picture) {
    const uint8_t* pixel = picture.pixels.data();
    const uint8_t* const end = pixel + picture.pixels.size();
    uint16_t used = 0;
    for (; pixel + 8 <= end; pixel += 8) {
        uint64_t word;
        std::memcpy(&word, pixel, sizeof word);
        if (word == 0) {
            used |= 1;
            continue;
        }
        for (int i = 0; i < 8; ++i) used |= static_cast<uint16_t>(1u << (pixel[i] & 15));
    }
    for (; pixel < end; ++pixel) used |= static_cast<uint16_t>(1u << (*pixel & 15));
    return used;
}
