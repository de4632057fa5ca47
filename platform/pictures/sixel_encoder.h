// Sixel image data for an indexed picture: the device control string alone, drawn wherever the
// cursor is.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"

// Which colour registers a Sixel picture defines: those it uses, or all 16, for a multiplexer
// that draws the picture again itself (tmux 3.4 and later define every register up to the
// highest one used, an undefined one as an invalid colour, which makes xterm drop the picture).
enum class SixelRegisters { Used, All };

// The picture in the colours of `palette`, opaque: black pixels are painted too.
std::string EncodeSixel(const Framebuffer& picture,
                        SixelRegisters registers = SixelRegisters::Used);
