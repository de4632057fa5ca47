// Sixel image data for an indexed picture: the device control string alone, drawn wherever the
// cursor is.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"

// The picture in the colours of `palette`, opaque: black pixels are painted too.
std::string EncodeSixel(const Framebuffer& picture);
