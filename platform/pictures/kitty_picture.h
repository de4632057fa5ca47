// The whole graphics screen as a kitty graphics protocol picture (PNG), scaled to the window,
// at its top-left corner.
#pragma once

#include <string>

#include "platform/pictures/screen_layers.h"
#include "platform/terminal/window_size.h"

// window.columns and window.rows of 0 mean there is no window (a pipe): factor 1. Reduced, the
// texts stay at full size (ScreenAtSize).
std::string KittyPicture(const ScreenLayers& screen, const WindowSize& window, int cellWidth,
                         int cellHeight);
// Removes the kitty picture again.
std::string KittyDelete();
