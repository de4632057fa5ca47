// PNG files of indexed pictures, for the kitty graphics protocol.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"

// The picture as an indexed PNG file of the colours of `palette` that it uses, at the fewest bits
// a pixel. Empty when zlib fails.
std::string EncodePng(const Framebuffer& picture);
