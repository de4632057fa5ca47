// The one font of the graphics screen: 8x8 pixel characters for printable ASCII (32..126).
#pragma once

#include <cstdint>

inline constexpr int fontWidth = 8;
inline constexpr int fontHeight = 8;

// Pixel row `row` (0 at the top) of the character's glyph, the leftmost pixel in bit 7. Characters
// outside 32..126 are blank.
uint8_t FontRow(char character, int row);
