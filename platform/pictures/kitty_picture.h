// The whole graphics screen as a kitty graphics protocol picture (PNG), scaled to the terminal,
// at its top-left corner, always under one id; with no terminal, at the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pictures/screen_layers.h"
#include "platform/terminal/terminal_size.h"

// terminal.columns and terminal.rows of 0 mean there is no terminal (a pipe, a file): factor 1,
// where the cursor is, which the picture moves past, under fileImageId, as a terminal puts a
// picture in place of the one of the same id: each picture of a file needs one of its own (1 to
// 4294967295). Reduced, the texts stay at full size (ScreenAtSize).
std::string KittyPicture(const ScreenLayers& screen, const TerminalSize& terminal, int cellWidth,
                         int cellHeight, uint32_t fileImageId = 1);
// Removes the kitty picture again.
std::string KittyDelete();
