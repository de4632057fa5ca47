// A 16-colour indexed picture, the palette it is shown in, and resampling that keeps thin lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour indices, row by row

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, uint8_t color) { pixels[static_cast<size_t>(y) * width + x] = color; }
};

Framebuffer MakeFramebuffer(int width, int height);

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The standard 16-colour PC palette.
extern const Rgb palette[16];

// Rank of a colour by how bright it looks; where pixels merge, the brightest one wins.
int Brightness(uint8_t color);

// Scales the picture to width x height. Enlarging repeats pixels; reducing gives each target pixel
// the brightest of the source pixels it covers, so a one-pixel line never disappears.
Framebuffer ResampleKeepingLines(const Framebuffer& source, int width, int height);
