// The whole graphics screen as a kitty graphics protocol picture (PNG), scaled to the window,
// at its top-left corner.
#pragma once

#include <string>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/window_size.h"

// window.columns and window.rows of 0 mean there is no window (a pipe): factor 1.
std::string KittyPicture(const Framebuffer& screen, const WindowSize& window, int cellWidth,
                         int cellHeight);
// Removes the kitty picture again.
std::string KittyDelete();
