// The whole graphics screen as a Sixel picture, scaled to the window, at its top-left corner.
#pragma once

#include <string>

#include "platform/pictures/screen_layers.h"
#include "platform/terminal/window_size.h"

// window.columns and window.rows of 0 mean there is no window (a pipe): factor 1. Reduced, the
// texts stay at full size (ScreenAtSize). sizeLimit is the largest side the terminal takes
// (sixelMaxSide where it does not say).
std::string SixelPicture(const ScreenLayers& screen, const WindowSize& window, int cellWidth,
                         int cellHeight, int sizeLimit);
