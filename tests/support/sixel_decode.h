// A Sixel picture read back by libsixel into palette indices, as a terminal would show it.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"

// True when libsixel is linked into the tests.
bool CanDecodeSixel();

// The picture of the first DCS in text; "" when it decoded into colours of the palette, else
// the problem.
std::string DecodeSixelPicture(const std::string& text, Framebuffer& picture);
