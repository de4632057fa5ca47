// The whole graphics screen as a kitty graphics protocol picture (PNG), scaled to the terminal,
// at its top-left corner.
#pragma once

#include <string>

#include "platform/pictures/screen_layers.h"
#include "platform/terminal/terminal_size.h"

// terminal.columns and terminal.rows of 0 mean there is no terminal (a pipe): factor 1. Reduced,
// the texts stay at full size (ScreenAtSize).
std::string KittyPicture(const ScreenLayers& screen, const TerminalSize& terminal, int cellWidth,
                         int cellHeight);
// Removes the kitty picture again.
std::string KittyDelete();
