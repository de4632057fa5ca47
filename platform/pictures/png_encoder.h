// PNG files of indexed pictures, for the kitty graphics protocol.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"

// The picture as an indexed PNG file of the colours of `palette` that it uses, at the fewest bits
// a pixel. Empty for a picture of no size.
std::string EncodePng(const Framebuffer& picture);
// The same of the screen enlarged by a whole factor, as of ScalePicture's picture at that size,
// without making that picture: a row of the screen becomes factor rows, written once and then
// repeated as filter Up of zeros. Empty beyond pictureMaxSide.
std::string EncodePng(const Framebuffer& screen, int factor);
