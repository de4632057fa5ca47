// The graph of a formula as the program draws it: the page's test compares the picture the
// browser shows with it. Prints the width, the height and then a row of colour indices (one hex
// digit each) per line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formula/formula.h"
#include "tests/support/drawn_graph.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strlen(argv[1]) > formulaTextLength) {
        std::fputs("usage: graph_pixels FORMULA ZOOM\n", stderr);
        return 2;
    }
    const int zoomForGraph = std::atoi(argv[2]);
    if (zoomForGraph < 1 || zoomForGraph > 200) {
        std::fputs("graph_pixels: the zoom runs from 1 to 200\n", stderr);
        return 2;
    }
    const DrawnGraph graph = DrawGraph(argv[1], static_cast<int16_t>(zoomForGraph));
    std::printf("%d %d\n", graph.pixels.width, graph.pixels.height);
    for (int y = 0; y < graph.pixels.height; ++y) {
        for (int x = 0; x < graph.pixels.width; ++x)
            std::putchar("0123456789abcdef"[graph.pixels.At(x, y) & 15]);
        std::putchar('\n');
    }
    return 0;
}
