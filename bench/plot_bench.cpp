// One graph from the typed formula to the picture: sampling, the frame and the curve on the
// screen, and the text pictures that a terminal without pixels or a pipe gets.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/pictures/text_picture.h"
#include "platform/screen/graphics.h"
#include "plot/plot.h"

namespace {

void OpenMemoryScreen() {
    UseMemoryScreen(640, 480);
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "..");
}

void CloseMemoryScreen() {
    CloseGraph();
    UseMemoryScreen(0, 0);
}

void BM_PlotFormula(benchmark::State& state) {
    std::strcpy(formula.text, "sin(x)*x");
    for (auto _ : state) {
        PlotFormula();
        benchmark::DoNotOptimize(formula.samples);
    }
}
BENCHMARK(BM_PlotFormula);

void BM_DrawGraph(benchmark::State& state) {
    std::strcpy(formula.text, "sin(x)*x");
    PlotFormula();
    for (auto _ : state) {
        OpenMemoryScreen();
        DrawAxes();
        DrawCurve(formula);
        benchmark::DoNotOptimize(GetPixel(320, 240));
        CloseMemoryScreen();
    }
}
BENCHMARK(BM_DrawGraph);

void BM_TextPicture(benchmark::State& state) {
    std::strcpy(formula.text, "sin(x)*x");
    PlotFormula();
    OpenMemoryScreen();
    DrawAxes();
    DrawCurve(formula);
    const TextStyle style = state.range(0) == 0 ? TextStyle::Braille : TextStyle::Ascii;
    const int columns = style == TextStyle::Braille ? 67 : 80;
    const int rows = style == TextStyle::Braille ? 25 : 24;
    for (auto _ : state) {
        TextPicture picture =
            MakeTextPicture(ScreenLines(), ScreenTexts(), columns, rows, style, &ScreenLineSpans());
        std::string text =
            style == TextStyle::Braille ? TerminalText(picture, 6, 0, 80, 25) : PlainText(picture);
        benchmark::DoNotOptimize(text.data());
    }
    CloseMemoryScreen();
}
BENCHMARK(BM_TextPicture)->Arg(0)->Arg(1)->ArgName("ascii");

// The text picture in the largest window a terminal can report: it stops at its largest size,
// whose bytes are what a graph writes there.
void BM_LargestTextPicture(benchmark::State& state) {
    std::strcpy(formula.text, "sin(x)*x");
    PlotFormula();
    OpenMemoryScreen();
    DrawAxes();
    DrawCurve(formula);
    const TextStyle style = state.range(0) == 0 ? TextStyle::Braille : TextStyle::Ascii;
    int columns = 0, rows = 0;
    FitTextPicture(640, 480, 65535, 65535, 10, 20, columns, rows);
    size_t bytes = 0;
    for (auto _ : state) {
        TextPicture picture =
            MakeTextPicture(ScreenLines(), ScreenTexts(), columns, rows, style, &ScreenLineSpans());
        std::string text =
            TerminalText(picture, (65535 - columns) / 2, (65535 - rows) / 2, 65535, 65535);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["columns"] = columns;
    state.counters["rows"] = rows;
    state.counters["bytes"] = static_cast<double>(bytes);
    CloseMemoryScreen();
}
BENCHMARK(BM_LargestTextPicture)->Arg(0)->Arg(1)->ArgName("ascii");

// The whole way of one graph in a terminal without pixels, as the user waits for it.
void BM_SinToBraille(benchmark::State& state) {
    std::strcpy(formula.text, "sin(x)");
    for (auto _ : state) {
        PlotFormula();
        OpenMemoryScreen();
        DrawAxes();
        DrawCurve(formula);
        TextPicture picture = MakeTextPicture(ScreenLines(), ScreenTexts(), 67, 25,
                                              TextStyle::Braille, &ScreenLineSpans());
        std::string text = TerminalText(picture, 6, 0, 80, 25);
        benchmark::DoNotOptimize(text.data());
        CloseMemoryScreen();
    }
}
BENCHMARK(BM_SinToBraille);

}  // namespace
