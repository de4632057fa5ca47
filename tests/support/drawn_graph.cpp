// A graph drawn on an unseen screen and read back by its layers.
#include "tests/support/drawn_graph.h"

#include <cstring>

#include "platform/pictures/font8x8.h"
#include "platform/screen/graphics.h"
#include "plot/plot.h"

// Works through the program's globals: zoom is put back at the end, while formula keeps the new
// text. formulaText with its ending zero must fit in formula.text, as strcpy copies without a
// limit.
DrawnGraph DrawGraph(const char* formulaText, int16_t zoomForGraph) {
    const int16_t savedZoom = zoom;
    zoom = zoomForGraph;
    std::strcpy(formula.text, formulaText);
    PlotFormula();
    // The memory screen is chosen before InitGraph, so that the drawing goes to it.
    UseMemoryScreen(640, 480);
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "..");
    DrawAxes();
    DrawCurve(formula);
    // The layers are taken while the screen is still open; the struct holds them by value, so they
    // outlast CloseGraph.
    DrawnGraph graph{ScreenPixels(), ScreenLines(), ScreenTexts()};
    CloseGraph();
    UseMemoryScreen(0, 0);
    zoom = savedZoom;
    return graph;
}

// Only lit glyph pixels are compared, so whatever lies between the strokes does not matter here.
std::string TextShownAt(const Framebuffer& picture, const std::string& text, int left, int top,
                        uint8_t color) {
    int wrong = 0, looked = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        for (int row = 0; row < fontHeight; ++row) {
            for (int column = 0; column < fontWidth; ++column) {
                // The top bit of a font row is its leftmost pixel.
                if (!(FontRow(text[i], row) & (0x80 >> column))) continue;
                const int x = left + static_cast<int>(i) * fontWidth + column;
                const int y = top + row;
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
                ++looked;
                wrong += picture.At(x, y) != color;
            }
        }
    }
    // Kept apart from success, or a text wholly outside the picture would pass with no wrong
    // pixels.
    if (looked == 0) return "no pixel of it on the picture";
    if (wrong == 0) return "";
    return std::to_string(wrong) + " of " + std::to_string(looked) + " pixels differ";
}

namespace {

// Division in C++ cuts toward zero, so a negative quotient with a remainder is lowered by one:
// -3990 / 640 gives -6, and this returns -7. Places left of or above the screen thus round the
// same way as those on it.
int FloorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

void ScaledPlace(const DrawnGraph& graph, const ScreenText& text, int width, int height, int& left,
                 int& top) {
    // At width 399, x 130 on a 640 wide screen becomes 51870 / 640, rounded down to 81.
    left = FloorDiv(static_cast<long long>(text.x) * width, graph.lines.width);
    top = FloorDiv(static_cast<long long>(text.y) * height, graph.lines.height);
}

namespace {

// Whether the text lies whole inside the picture at left, top, every lit pixel of its glyphs in
// its colour.
bool ShownWholeAt(const Framebuffer& picture, const ScreenText& text, int left, int top) {
    const int width = static_cast<int>(text.text.size()) * fontWidth;
    // The bounds are tested here because TextShownAt skips pixels outside the picture and would
    // accept a text cut at the edge.
    return left >= 0 && top >= 0 && left + width <= picture.width &&
           top + fontHeight <= picture.height &&
           TextShownAt(picture, text.text, left, top, text.color) == "";
}

// The place nearest the scaled one where the text is shown whole; false where there is none.
bool FindShownText(const Framebuffer& picture, const DrawnGraph& graph, const ScreenText& text,
                   int& left, int& top) {
    int scaledLeft = 0, scaledTop = 0;
    ScaledPlace(graph, text, picture.width, picture.height, scaledLeft, scaledTop);
    // Three letters may be moved up to 12 pixels across and 4 down, which makes 25 x 9 places to
    // try.
    const int reachAcross = static_cast<int>(text.text.size()) * fontWidth / 2;
    const int reachDown = fontHeight / 2;
    int best = -1;
    for (int dy = -reachDown; dy <= reachDown; ++dy) {
        for (int dx = -reachAcross; dx <= reachAcross; ++dx) {
            const int distance = dx * dx + dy * dy;
            // Squared distances are enough for comparing. Places no nearer than the best are
            // skipped before the costly glyph check, so of equally near ones the first wins: the
            // upper, then the left.
            if (best >= 0 && distance >= best) continue;
            if (!ShownWholeAt(picture, text, scaledLeft + dx, scaledTop + dy)) continue;
            best = distance;
            left = scaledLeft + dx;
            top = scaledTop + dy;
        }
    }
    return best >= 0;
}

}  // namespace

std::string ReducedTextsShown(const Framebuffer& picture, const DrawnGraph& graph,
                              std::string& problem, std::vector<TextPlace>* places) {
    problem.clear();
    if (places != nullptr) places->clear();
    Framebuffer expected = ScalePicture(graph.lines, {picture.width, picture.height});
    // Marks the lit pixels of the texts found, which are exempt from the comparison with the
    // lines. The gaps between strokes are not exempt and must still show the reduced lines.
    std::vector<bool> glyph(picture.pixels.size(), false);
    std::string shown;
    for (const ScreenText& text : graph.texts) {
        int left = 0, top = 0;
        // A text not found is not marked either, so any stray pixels of it count as differing
        // below.
        if (!FindShownText(picture, graph, text, left, top)) continue;
        shown += (shown.empty() ? "" : " ") + text.text;
        if (places != nullptr) places->push_back(TextPlace{text, left, top});
        for (size_t i = 0; i < text.text.size(); ++i) {
            for (int row = 0; row < fontHeight; ++row) {
                for (int column = 0; column < fontWidth; ++column) {
                    const int x = left + static_cast<int>(i) * fontWidth + column;
                    const int y = top + row;
                    if (!(FontRow(text.text[i], row) & (0x80 >> column)) || x < 0 || y < 0 ||
                        x >= picture.width || y >= picture.height) {
                        continue;
                    }
                    glyph[static_cast<size_t>(y) * picture.width + x] = true;
                }
            }
        }
    }
    long differing = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (glyph[static_cast<size_t>(y) * picture.width + x]) continue;
            if (picture.At(x, y) == expected.At(x, y)) continue;
            if (differing++ == 0) {
                problem = "first at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    if (differing > 0) {
        problem = std::to_string(differing) + " pixels are neither text nor line, " + problem;
    }
    return shown;
}

DrawnGraph CrowdedTexts() {
    DrawnGraph graph;
    graph.lines = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) graph.lines.Set(x, 104, 15);
    // At 399x299 "abc" covers columns 62 to 85, "xyz" would start at 81 and "ghi" starts at 93.
    // "def" starts at row 74, below the others, which end at row 69.
    graph.texts = {
        {100, 100, "abc", 14}, {130, 100, "xyz", 13}, {150, 100, "ghi", 12}, {100, 120, "def", 11}};
    graph.pixels = graph.lines;
    // Drawn in list order, so where "xyz" and "ghi" share columns 150 to 153 the later one lies on
    // top.
    for (const ScreenText& text : graph.texts) {
        DrawText(graph.pixels, text.text, text.x, text.y, text.color);
    }
    return graph;
}
