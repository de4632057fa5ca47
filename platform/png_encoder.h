// PNG files of indexed pictures, for the kitty graphics protocol.
#pragma once

#include <string>

#include "platform/framebuffer.h"

// The picture as a PNG file with 4-bit colour indices into `palette`. Empty when zlib fails.
std::string EncodePng(const Framebuffer& picture);
