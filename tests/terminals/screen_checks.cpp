// Checks of real terminals' screenshots.
#include "tests/terminals/screen_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/screen_layers.h"
#include "platform/pictures/text_picture.h"

namespace {

// Compares a screenshot's pixels with the graph as it should be drawn, or with an earlier
// screenshot, and tells the difference as text that is empty when there is none. FindPictureFrame
// finds the picture by its longest lit lines, and PictureDifference then takes that rectangle and
// compares it pixel by pixel. BrailleDifference needs no frame: it tries the terminal's grid of
// cells at each place in the shot and keeps the best. It and OwnColorsOnly take the background
// from CommonestColor. Pixels are held row after row, red in bits 16 to 23, green in 8 to 15, blue
// in 0 to 7.
uint32_t PaletteRgb(int color) {
    const Rgb& c = palette[color & 15];
    return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// A signed result, so that callers can subtract two channels and get a negative difference. From
// 0xaa5500 a shift of 8 gives 0x55, which is 85.
int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xff);
}

// The palette colour a pixel shows, by the nearest: Sixel gives each channel in percent, which a
// terminal turns back into 0 to 255 with its own rounding (170 comes back as 171). -1 where no
// palette colour is that near.
int PaletteColorShown(uint32_t pixel) {
    // The first entry within 3 of the pixel in all three channels is taken: against 170, a channel
    // of 171 or 173 passes and 174 does not.
    for (int color = 0; color < 16; ++color) {
        bool near = true;
        for (int shift : {16, 8, 0})
            near = near && std::abs(Channel(pixel, shift) - Channel(PaletteRgb(color), shift)) <= 3;
        if (near) return color;
    }
    return -1;
}

// Black and "no palette colour" both come out as -1, so a result above 0 is the whole test for a
// lit pixel.
int LitPaletteColor(uint32_t pixel) {
    const int color = PaletteColorShown(pixel);
    return color > 0 ? color : -1;
}

// Whether pixel lies near the line from a to b in colour space, as an antialiased letter's edge
// in colour b on background a does.
bool BlendOf(uint32_t pixel, uint32_t a, uint32_t b) {
    // Projects the pixel onto the line from a to b: along / length is how far it lies towards b, 0
    // at a and 1 at b. With a black, b white and a pixel of 0x808080 it is 128 / 255, about 0.5.
    double along = 0, length = 0;
    for (int shift : {16, 8, 0}) {
        const double d = Channel(b, shift) - Channel(a, shift);
        along += (Channel(pixel, shift) - Channel(a, shift)) * d;
        length += d * d;
    }
    // The clamp keeps to the stretch between the two colours, so one beyond b is measured against
    // b itself. When a equals b, length is 0 and the pixel is measured against a, without a
    // division by zero.
    const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
    double off = 0;
    for (int shift : {16, 8, 0}) {
        const double expected = Channel(a, shift) + t * (Channel(b, shift) - Channel(a, shift));
        off = std::max(off, std::abs(Channel(pixel, shift) - expected));
    }
    // The worst channel decides, not the sum. Between black and white, 0x80a080 has its nearest
    // grey at about 139 and is off by 21 in green, so it passes; 0x80b080 is off by 32 from 144
    // and does not.
    return off <= 24;
}

std::string Hex(uint32_t pixel) {
    // Seven characters and the ending zero; the mask below holds the number to six digits, so the
    // text fits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", pixel & 0xffffff);
    return text;
}

}  // namespace

// The frame is written while the lines are still being measured, so its values count only when the
// result is true. Left and width come from the longest run across, top and height from the longest
// run down.
bool FindPictureFrame(const RgbImage& shot, PictureFrame& frame) {
    // The terminal's border around its cells, in a colour of its own (xterm's white), is no
    // part of the picture: rows and columns of one colour are taken off the edges first.
    auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; };
    // All four bounds are inclusive. The two lambdas below hold them by reference, so each test
    // sees what has been taken off so far.
    int innerLeft = 0, innerTop = 0, innerRight = shot.width - 1, innerBottom = shot.height - 1;
    auto uniformRow = [&](int y) {
        for (int x = innerLeft; x <= innerRight; ++x)
            if (at(x, y) != at(innerLeft, y)) return false;
        return true;
    };
    auto uniformColumn = [&](int x) {
        for (int y = innerTop; y <= innerBottom; ++y)
            if (at(x, y) != at(x, innerTop)) return false;
        return true;
    };
    // Goes round until a pass takes nothing off any side: a row that ends in the border's colour
    // may become uniform only once the side columns are gone.
    for (bool trimmed = true; trimmed && innerLeft < innerRight && innerTop < innerBottom;) {
        trimmed = false;
        if (uniformRow(innerTop)) trimmed = (++innerTop, true);
        if (uniformRow(innerBottom)) trimmed = (--innerBottom, true);
        if (uniformColumn(innerLeft)) trimmed = (++innerLeft, true);
        if (uniformColumn(innerRight)) trimmed = (--innerRight, true);
    }
    // The axes are the longest lines of lit pixels, across and down: the x axis runs the
    // picture's width, the y axis its height (the curve and the ticks that cross them are lit
    // too). A terminal's menus and bars around it hold no such line.
    int longestAcross = 0, longestDown = 0;
    // A run starts anew at each row and after each unlit pixel, but goes on through a change from
    // one lit colour to another. Of equal runs the first stays. A run of 5 that ends at x = 9
    // starts at 9 - 5 + 1 = 5.
    for (int y = innerTop; y <= innerBottom; ++y) {
        for (int x = innerLeft, run = 0; x <= innerRight; ++x) {
            run = LitPaletteColor(at(x, y)) > 0 ? run + 1 : 0;
            if (run > longestAcross) {
                longestAcross = run;
                frame.left = x - run + 1;
                frame.width = run;
            }
        }
    }
    for (int x = innerLeft; x <= innerRight; ++x) {
        for (int y = innerTop, run = 0; y <= innerBottom; ++y) {
            run = LitPaletteColor(at(x, y)) > 0 ? run + 1 : 0;
            if (run > longestDown) {
                longestDown = run;
                frame.top = y - run + 1;
                frame.height = run;
            }
        }
    }
    // Both directions need a run of at least 16 pixels, so shorter lit strokes alone do not pass
    // for axes.
    return longestAcross >= 16 && longestDown >= 16;
}

std::string PictureDifference(const RgbImage& shot, const PictureFrame& frame,
                              const DrawnGraph& graph) {
    const Framebuffer& expected =
        ScreenAtSize(graph.Layers(), PictureSize{frame.width, frame.height});
    // The loops below look up expected by the frame's coordinates, so the two sizes must be equal
    // before they start.
    if (expected.width != frame.width || expected.height != frame.height)
        return "no picture of the screen is " + std::to_string(frame.width) + "x" +
               std::to_string(frame.height);
    // Counts each exact colour shown where the graph's screen is black; these pixels are judged
    // together after the loops, not one by one.
    std::map<uint32_t, int> blacks;
    int wrong = 0, firstX = -1, firstY = -1;
    uint32_t firstShown = 0, firstExpected = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t shown =
                shot.pixels[static_cast<size_t>(y + frame.top) * shot.width + x + frame.left];
            const int color = expected.At(x, y);
            if (color == 0) {
                ++blacks[shown];
                continue;
            }
            // Compares palette numbers, not raw pixels, so a terminal's rounding of a channel by
            // up to 3 does not count as a difference.
            if (PaletteColorShown(shown) == color) continue;
            if (wrong++ == 0) {
                firstX = x;
                firstY = y;
                firstShown = shown;
                firstExpected = PaletteRgb(color);
            }
        }
    }
    std::string problem;
    if (wrong > 0) {
        problem = std::to_string(wrong) + " lit pixels differ, the first at " +
                  std::to_string(firstX) + "," + std::to_string(firstY) +
                  " of the picture: " + Hex(firstShown) + " for " + Hex(firstExpected);
    }
    // A single colour for all the black is accepted, whatever it is. With more, the most frequent
    // one is taken as the background and the rest are counted: 900 pixels of one and 12 of another
    // report 12.
    if (blacks.size() > 1) {
        auto most = std::max_element(blacks.begin(), blacks.end(),
                                     [](auto& a, auto& b) { return a.second < b.second; });
        int others = 0;
        for (auto& [pixel, count] : blacks) others += pixel == most->first ? 0 : count;
        if (!problem.empty()) problem += "; ";
        problem += std::to_string(others) + " of the black pixels are not " + Hex(most->first) +
                   " as the rest";
    }
    return problem;
}

std::string BrailleDifference(const RgbImage& shot, const DrawnGraph& graph, int columns, int rows,
                              int areaWidth, int areaHeight, int cellWidth, int cellHeight) {
    if (columns <= 0 || rows <= 0 || areaWidth > shot.width || areaHeight > shot.height)
        return "the terminal's cells do not fit the shot";
    int pictureColumns = 0, pictureRows = 0;
    FitTextPicture(graph.lines.width, graph.lines.height, columns, rows, cellWidth, cellHeight,
                   pictureColumns, pictureRows);
    const TextPicture picture =
        MakeTextPicture(graph.lines, graph.texts, pictureColumns, pictureRows, TextStyle::Braille);
    // The picture is centred and an odd cell left over goes to the right or the bottom: 71 columns
    // in 80 leave 9, of which 4 are on the left.
    const int left = (columns - pictureColumns) / 2, top = (rows - pictureRows) / 2;
    // Cells outside the picture stay false, so they have to be blank in the shot too.
    std::vector<bool> lit(static_cast<size_t>(columns) * rows, false);
    for (int row = 0; row < picture.rows; ++row) {
        for (int column = 0; column < picture.columns; ++column) {
            // U+2800 is the braille pattern without dots: a character, but one that lights
            // nothing.
            const char32_t glyph = picture.At(column, row).glyph;
            lit[static_cast<size_t>(row + top) * columns + column + left] =
                glyph != U' ' && glyph != U'\u2800';
        }
    }
    // Pixels that are not the screen's background, summed over every rectangle from the corner,
    // so that a cell's count is four look-ups.
    const uint32_t background = CommonestColor(shot);
    const int w = shot.width, h = shot.height;
    // One more row and column than the shot, left at zero, so that rectangles touching the top or
    // left edge need no case of their own.
    std::vector<int> sums(static_cast<size_t>(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The sums above and to the left both hold the rectangle above and left of this pixel,
            // so it is subtracted once.
            sums[static_cast<size_t>(y + 1) * (w + 1) + x + 1] =
                (shot.pixels[static_cast<size_t>(y) * w + x] != background) +
                sums[static_cast<size_t>(y) * (w + 1) + x + 1] +
                sums[static_cast<size_t>(y + 1) * (w + 1) + x] -
                sums[static_cast<size_t>(y) * (w + 1) + x];
        }
    }
    // x1 and y1 are exclusive, so neighbouring cells share a boundary without counting a pixel
    // twice.
    auto count = [&](int x0, int y0, int x1, int y1) {
        return sums[static_cast<size_t>(y1) * (w + 1) + x1] -
               sums[static_cast<size_t>(y0) * (w + 1) + x1] -
               sums[static_cast<size_t>(y1) * (w + 1) + x0] +
               sums[static_cast<size_t>(y0) * (w + 1) + x0];
    };
    // The cells are where they agree best with the picture.
    int fewestWrong = columns * rows + 1;
    // Tries each origin at which the whole area fits. A place is given up after the row in which
    // it reaches the fewest so far; its partial count cannot lower the minimum.
    for (int originY = 0; originY + areaHeight <= h; ++originY) {
        for (int originX = 0; originX + areaWidth <= w; ++originX) {
            int wrong = 0;
            for (int row = 0; row < rows && wrong < fewestWrong; ++row) {
                // Multiplying before dividing spreads the remainder over the rows: 100 pixels in
                // 24 rows give heights of 4 and 5, and the last row ends at exactly 100.
                const int y0 = originY + row * areaHeight / rows;
                const int y1 = originY + (row + 1) * areaHeight / rows;
                for (int column = 0; column < columns; ++column) {
                    const int x0 = originX + column * areaWidth / columns;
                    const int x1 = originX + (column + 1) * areaWidth / columns;
                    // One pixel off the background is enough to make a cell lit.
                    wrong += (count(x0, y0, x1, y1) > 0) !=
                             lit[static_cast<size_t>(row) * columns + column];
                }
            }
            fewestWrong = std::min(fewestWrong, wrong);
        }
    }
    if (fewestWrong == 0) return "";
    return std::to_string(fewestWrong) + " of " + std::to_string(columns * rows) +
           " cells differ from the braille picture at their best place";
}

int DifferingPixels(const RgbImage& a, const RgbImage& b, PictureFrame& where) {
    if (a.width != b.width || a.height != b.height) {
        where = PictureFrame{0, 0, a.width, a.height};
        return a.width * a.height;
    }
    // The bounds start inside out, so the first differing pixel sets all four.
    int count = 0, left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t i = static_cast<size_t>(y) * a.width + x;
            if (a.pixels[i] == b.pixels[i]) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    where =
        count > 0 ? PictureFrame{left, top, right - left + 1, bottom - top + 1} : PictureFrame{};
    return count;
}

// The map goes through colours in ascending order and only a larger count replaces the best, so a
// tie goes to the lowest value. A shot without pixels gives 0.
uint32_t CommonestColor(const RgbImage& shot) {
    std::map<uint32_t, int> counts;
    for (uint32_t pixel : shot.pixels) ++counts[pixel];
    uint32_t best = 0;
    int most = -1;
    for (auto& [pixel, count] : counts) {
        if (count > most) {
            most = count;
            best = pixel;
        }
    }
    return best;
}

std::string OwnColorsOnly(const RgbImage& shot, const RgbImage& before) {
    const uint32_t background = CommonestColor(before);
    const std::set<uint32_t> own(before.pixels.begin(), before.pixels.end());
    // Remembers the verdict for each colour, so the search through all of own runs once per colour
    // and not once per pixel.
    std::map<uint32_t, bool> allowed;
    const bool sameSize = shot.width == before.width && shot.height == before.height;
    for (int y = 0; y < shot.height; ++y) {
        // A row as it was before, the terminal's menus and bars among them, is its own.
        if (sameSize && std::equal(shot.pixels.begin() + static_cast<long>(y) * shot.width,
                                   shot.pixels.begin() + static_cast<long>(y + 1) * shot.width,
                                   before.pixels.begin() + static_cast<long>(y) * shot.width))
            continue;
        int onBackground = 0;
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t pixel = shot.pixels[static_cast<size_t>(y) * shot.width + x];
            if (pixel == background) {
                ++onBackground;
                continue;
            }
            auto known = allowed.find(pixel);
            if (known == allowed.end()) {
                // A colour seen before passes at once; otherwise one blend of the background with
                // any earlier colour is enough.
                bool ok = own.count(pixel) > 0;
                for (auto c = own.begin(); !ok && c != own.end(); ++c)
                    ok = BlendOf(pixel, background, *c);
                known = allowed.emplace(pixel, ok).first;
            }
            if (!known->second)
                return "row " + std::to_string(y) + " shows " + Hex(pixel) + " at " +
                       std::to_string(x) + ", not a colour of the terminal's own (background " +
                       Hex(background) + ")";
        }
        // Exactly half is still enough: a row of 800 pixels needs 400 of the background.
        if (onBackground * 2 < shot.width)
            return "row " + std::to_string(y) + " is mostly not the terminal's background " +
                   Hex(background);
    }
    return "";
}

bool WritePpm(const RgbImage& shot, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", shot.width, shot.height);
    for (uint32_t pixel : shot.pixels) {
        // Each cast keeps the low 8 bits, so the channels above the wanted one fall away.
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                      static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}
