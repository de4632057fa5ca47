// Which of the 16 colours a picture uses, for the encoders that define only those.
#pragma once

#include <cstdint>

#include "platform/pictures/framebuffer.h"

// Bit c is set where colour c appears in the picture.
uint16_t UsedColors(const Framebuffer& picture);
