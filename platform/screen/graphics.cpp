// The graphics screen: a 640x480 16-colour framebuffer drawn on in memory, its lines and texts
// kept apart as the displays want them; platform/screen/display.cpp shows it.
#include "platform/screen/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/pictures/font8x8.h"
#include "platform/pictures/screen_layers.h"
#include "platform/pictures/text_picture.h"
#include "platform/screen/display.h"
#include "platform/screen/display_setting.h"
#include "platform/screen/graphics_state.h"
#include "platform/terminal/terminal.h"

GraphicsState graphicsState;

namespace {

constexpr int screenPixelsWide = 640;
constexpr int screenPixelsHigh = 480;
constexpr int16_t graphicsNotDetected = -2;
constexpr int16_t vgaDriver = 9;
constexpr int16_t vgaHighMode = 2;

struct DrawnLine {
    int16_t x1, y1, x2, y2;
    uint8_t color;
};

GraphicsState& graphics = graphicsState;

// The drawing surface, reused from graph to graph.
struct Surface {
    // The lines alone, which is what the text pictures need: they write texts as text. The
    // texts are drawn into a copy only when the pixels with them are asked for.
    Framebuffer lines;
    // The span of each row of lines that has been drawn on, so that the next graph clears only
    // that: most rows of a graph hold a few pixels.
    RowSpans drawn;
    std::vector<ScreenText> texts;
    // Every line in the order drawn, and how many of them came before each text, so that the
    // pixels with texts can be drawn again in that order.
    std::vector<DrawnLine> drawnLines;
    std::vector<size_t> linesBeforeText;
    Framebuffer screen;
    bool screenCurrent = false;
};

Surface surface;

// Bresenham over the whole line, setting the pixels that lie on the picture; spans, where given,
// grows to take them in.
void DrawLine(Framebuffer& picture, const DrawnLine& line, RowSpans* spans) {
    int x = line.x1, y = line.y1;
    const int dx = std::abs(line.x2 - line.x1), dy = -std::abs(line.y2 - line.y1);
    const int stepX = line.x1 < line.x2 ? 1 : -1, stepY = line.y1 < line.y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
            picture.Set(x, y, line.color);
            if (spans != nullptr) {
                spans->first[y] = std::min(spans->first[y], x);
                spans->last[y] = std::max(spans->last[y], x);
            }
        }
        if (x == line.x2 && y == line.y2) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// The lines and texts drawn again in the order the program drew them, so that each covers what
// came before it: the graph's curve lies over the labels of its frame.
void DrawInOrder(Framebuffer& picture) {
    picture.width = surface.lines.width;
    picture.height = surface.lines.height;
    picture.pixels.assign(surface.lines.pixels.size(), 0);
    size_t next = 0;
    for (size_t i = 0; i < surface.texts.size(); ++i) {
        for (; next < surface.linesBeforeText[i]; ++next) {
            DrawLine(picture, surface.drawnLines[next], nullptr);
        }
        const ScreenText& text = surface.texts[i];
        DrawText(picture, text.text, text.x, text.y, text.color);
    }
    for (; next < surface.drawnLines.size(); ++next) {
        DrawLine(picture, surface.drawnLines[next], nullptr);
    }
}

ScreenLayers Layers() {
    return ScreenLayers(ScreenPixels(), surface.lines, surface.texts);
}

}  // namespace

void UseMemoryScreen(int width, int height) {
    graphics.memoryWidth = width;
    graphics.memoryHeight = height;
}

void SetGraphTitle(const char* title) {
    graphics.title = title != nullptr ? title : "";
}

bool GraphInWords() {
    return graphics.open && !graphics.onMemory && GraphToldInWords();
}

void SetGraphWords(std::vector<std::string> lines) {
    graphics.words = std::move(lines);
}

void InitGraph(int16_t& driver, int16_t& mode, const char* /*driverDirectory*/) {
    // The screen is ours, so there are no driver files to look for.
    if (graphics.open) CloseGraph();
    graphics.result = 0;
    graphics.words.clear();
    surface.texts.clear();
    surface.drawnLines.clear();
    surface.linesBeforeText.clear();
    graphics.color = 15;
    int width = screenPixelsWide, height = screenPixelsHigh;
    graphics.onMemory = graphics.memoryWidth > 0 || graphics.memoryHeight > 0;
    if (graphics.onMemory) {
        width = graphics.memoryWidth;
        height = graphics.memoryHeight;
        // Every coordinate of the screen must fit the 16-bit coordinates of the drawing calls.
        if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
            graphics.result = graphicsNotDetected;
            return;
        }
    } else {
        // The window's size is not the terminal's, and words need no size.
        if (OutputUsesEscapes() && !WindowDisplayNamed() && !WordsDisplayNamed()) {
            TerminalSize terminal;
            if (Terminal().GetTerminalSize(terminal) && terminal.columns > 0 && terminal.rows > 0 &&
                (terminal.columns < smallestGraphColumns || terminal.rows < smallestGraphRows)) {
                graphics.result = graphicsNotDetected;
                return;
            }
        }
        OpenDisplay(graphics.title.c_str());
    }
    if (driver == 0) {
        driver = vgaDriver;
        mode = vgaHighMode;
    }
    // The last screen's memory is reused: one blank screen per graph.
    if (surface.lines.width == width && surface.lines.height == height) {
        for (int y = 0; y < height; ++y) {
            if (surface.drawn.first[y] > surface.drawn.last[y]) continue;
            uint8_t* row = surface.lines.pixels.data() + static_cast<size_t>(y) * width;
            std::fill(row + surface.drawn.first[y], row + surface.drawn.last[y] + 1, 0);
        }
    } else {
        surface.lines = MakeFramebuffer(width, height);
    }
    surface.drawn.first.assign(height, width);
    surface.drawn.last.assign(height, -1);
    surface.screenCurrent = false;
    graphics.open = true;
}

int16_t GraphResult() {
    return graphics.result;
}

void CloseGraph() {
    if (!graphics.open) return;
    graphics.open = false;
    if (!graphics.onMemory) CloseDisplay();
}

int16_t GetMaxX() {
    return static_cast<int16_t>(surface.lines.width - 1);
}
int16_t GetMaxY() {
    return static_cast<int16_t>(surface.lines.height - 1);
}

void SetColor(int16_t color) {
    graphics.color = static_cast<uint8_t>(color & 15);
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!graphics.open) return;
    surface.screenCurrent = false;
    surface.drawnLines.push_back(DrawnLine{x1, y1, x2, y2, graphics.color});
    DrawLine(surface.lines, surface.drawnLines.back(), &surface.drawn);
}

void OutTextXY(int16_t x, int16_t y, const char* text) {
    if (!graphics.open || text == nullptr) return;
    surface.texts.push_back(ScreenText{x, y, text, graphics.color});
    surface.linesBeforeText.push_back(surface.drawnLines.size());
    surface.screenCurrent = false;
}

int16_t TextWidth(const char* text) {
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    return static_cast<int16_t>(std::min<size_t>(length * fontWidth, 32767));
}

int16_t TextHeight(const char* /*text*/) {
    return fontHeight;
}

uint8_t GetPixel(int16_t x, int16_t y) {
    const Framebuffer& screen = ScreenPixels();
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
    return screen.At(x, y);
}

const Framebuffer& ScreenPixels() {
    if (!surface.screenCurrent) {
        DrawInOrder(surface.screen);
        surface.screenCurrent = true;
    }
    return surface.screen;
}
const Framebuffer& ScreenLines() {
    return surface.lines;
}
const RowSpans& ScreenLineSpans() {
    return surface.drawn;
}
const std::vector<ScreenText>& ScreenTexts() {
    return surface.texts;
}

void PresentGraphIfDue() {
    if (!graphics.open || graphics.onMemory) return;
    PresentScreen(
        FinishedScreen{surface.lines, surface.drawn, surface.texts, Layers, graphics.words});
}
