// The scan for the colours a picture uses, black skipped a word at a time.
#include "platform/pictures/used_colors.h"

#include <cstring>

uint16_t UsedColors(const Framebuffer& picture) {
    const uint8_t* pixel = picture.pixels.data();
    const uint8_t* const end = pixel + picture.pixels.size();
    uint16_t used = 0;
    uint64_t lastWord = 0;
    // Four words at once: a graph is black but for thin lines.
    for (; pixel + 32 <= end; pixel += 32) {
        uint64_t words[4];
        for (int w = 0; w < 4; ++w) std::memcpy(&words[w], pixel + 8 * w, sizeof words[w]);
        if (((words[0] | words[1]) | (words[2] | words[3])) == 0) {
            used |= 1;
            continue;
        }
        // The same eight pixels come again and again (an axis crosses every row at one place).
        for (int w = 0; w < 4; ++w) {
            if (words[w] == 0) used |= 1;
            if (words[w] == 0 || words[w] == lastWord) continue;
            for (int i = 8 * w; i < 8 * w + 8; ++i)
                used |= static_cast<uint16_t>(1u << (pixel[i] & 15));
            lastWord = words[w];
        }
    }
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
