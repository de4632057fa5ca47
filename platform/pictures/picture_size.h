// The size a screen is shown at in a terminal window, shared by the Sixel and kitty pictures.
#pragma once

#include "platform/pictures/framebuffer.h"
#include "platform/terminal/terminal_size.h"

struct PictureSize {
    int width = 0;
    int height = 0;
};

// xterm refuses a sixel image whose raster attributes exceed maxGraphicSize, 1000x1000 unless
// the user configured more, and then shows nothing at all. The terminal is probed for its own
// limit; this is the one assumed where it does not say.
constexpr int sixelMaxSide = 1000;

// No terminal is wider or taller than this; a bogus terminal size must not make a picture of
// gigabytes.
constexpr int pictureMaxSide = 8192;

// The screen enlarged by the largest whole factor that fits the terminal's cells less their last
// row, or reduced at the screen's shape where even factor 1 does not fit. maxSide (0: none) caps
// both sides of the space offered, as pictureMaxSide always does. No terminal (columns or rows 0)
// or an unknown cell size means factor 1.
PictureSize FitPicture(int screenWidth, int screenHeight, const TerminalSize& terminal,
                       int cellWidth, int cellHeight, int maxSide);

// The screen enlarged by the largest whole factor that fits a space of width x height pixels, or
// reduced at the screen's shape where even factor 1 does not fit; never below 1x1.
PictureSize FitPictureInSpace(int screenWidth, int screenHeight, long long width, long long height);

// The screen at that size; lines stay visible when it is reduced.
Framebuffer ScalePicture(const Framebuffer& screen, PictureSize size);
// The same into target, whose memory is used again.
void ScalePictureInto(const Framebuffer& screen, PictureSize size, Framebuffer& target);

// The screen at that size for one picture: the screen itself where the size is its own, else a
// buffer kept from one picture to the next, so that a long run does not take and give back the
// memory of a large picture per graph. Valid until the next call.
const Framebuffer& PictureAtSize(const Framebuffer& screen, PictureSize size);
