// The picture encoders as they were before they learned to skip black, kept only to show that
// the quicker ones give the same pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"

namespace reference {

// The screen enlarged by a whole factor, pixel by pixel.
Framebuffer EnlargePicture(const Framebuffer& screen, int factor);

std::string EncodeSixel(const Framebuffer& picture);

// The PNG file, its rows as they were before compression (each after its filter byte 0), and the
// bit depth it packed them at.
std::string EncodePng(const Framebuffer& picture);
std::vector<uint8_t> PngRows(const Framebuffer& picture, int& depth);

}  // namespace reference
