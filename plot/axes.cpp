// The frame of every graph: two axes, eight ticks on each half-axis, their labels, 0, x and y.
#include <string>

#include "platform/screen/graphics.h"
#include "plot/plot.h"
#include "plot/tick_label.h"

// Draws the axes with their ticks and labels around the middle of the screen. DrawAxes stores the
// size of the open graphics screen in screenWidth and screenHeight, by which the curve's segments
// are placed, so it has to run before the curve. CenteredText sets each label beside its anchor: a
// direction of 1, -1 or 0 puts it after, before or centred on that point.
void CenteredText(int16_t anchorX, int16_t anchorY, const char* label, int16_t dirX, int16_t dirY,
                  int16_t gap) {
    const int16_t hw = static_cast<int16_t>(TextWidth(label) / 2);
    const int16_t hh = static_cast<int16_t>(TextHeight(label) / 2);
    // Anchor 320, width 24, gap 6: direction 1 gives 320 - 12 + 18 = 326, -1 gives 290, 0 gives
    // 308.
    const int16_t left = static_cast<int16_t>(anchorX - hw + dirX * (hw + gap));
    const int16_t top = static_cast<int16_t>(anchorY - hh + dirY * (hh + gap));
    OutTextXY(left, top, label);
}

void DrawAxes() {
    screenWidth = static_cast<int16_t>(GetMaxX() + 1);
    screenHeight = static_cast<int16_t>(GetMaxY() + 1);
    const int16_t w = static_cast<int16_t>(screenWidth);
    const int16_t h = static_cast<int16_t>(screenHeight);
    const int16_t cx = static_cast<int16_t>(w / 2);
    const int16_t cy = static_cast<int16_t>(h / 2);
    // At 640 pixels sx is 40, so with zoom 16 the first tick is labelled "2.5".
    const int16_t sx = static_cast<int16_t>(cx / 8);
    const int16_t sy = static_cast<int16_t>(cy / 8);
    constexpr int16_t gap = 6;

    SetColor(7);
    for (int16_t i = 1; i <= 8; ++i) {
        const int16_t dX = static_cast<int16_t>(i * sx);
        const int16_t dY = static_cast<int16_t>(i * sy);
        Line(cx - dX, cy - 2, cx - dX, cy + 2);
        Line(cx + dX, cy - 2, cx + dX, cy + 2);
        std::string s = TickLabel(dX, zoom);
        CenteredText(cx + dX, cy, s.c_str(), 0, 1, gap);
        s = "-" + s;
        CenteredText(cx - dX, cy, s.c_str(), 0, 1, gap);
        Line(cx - 2, cy - dY, cx + 2, cy - dY);
        Line(cx - 2, cy + dY, cx + 2, cy + dY);
        s = TickLabel(dY, zoom);
        CenteredText(cx, cy - dY, s.c_str(), 1, 0, gap);
        s = "-" + s;
        CenteredText(cx, cy + dY, s.c_str(), 1, 0, gap);
    }
    CenteredText(cx, cy, "0", 1, 1, gap);
    CenteredText(cx, 0, "y", -1, 1, gap);
    CenteredText(w, cy, "x", -1, -1, gap);
    Line(cx, 0, cx, h);
    Line(0, cy, w, cy);
    // The curve drawn next sets no colour of its own and takes this one.
    SetColor(15);
}
