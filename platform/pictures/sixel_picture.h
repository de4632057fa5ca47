// The whole graphics screen as a Sixel picture, scaled to the terminal, at its top-left corner;
// with no terminal, at the cursor.
#pragma once

#include <string>

#include "platform/pictures/screen_layers.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/terminal/terminal_size.h"

// terminal.columns and terminal.rows of 0 mean there is no terminal (a pipe, a file): factor 1,
// where the cursor is. Reduced, the texts stay at full size (ScreenAtSize). sizeLimit is the
// largest side the terminal takes (sixelMaxSide where it does not say).
std::string SixelPicture(const ScreenLayers& screen, const TerminalSize& terminal, int cellWidth,
                         int cellHeight, int sizeLimit,
                         SixelRegisters registers = SixelRegisters::Used);
