// The pixel pictures of the graph of sin(x): Sixel and kitty, at factor 1, at factor 2 (kitty
// also at factor 4) and reduced into an 80x24 xterm. The counter "bytes" is what goes to the
// terminal. Where libsixel is linked, its encoder on the same indexed picture is the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/pictures/kitty_picture.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/pictures/sixel_picture.h"
#include "tests/support/drawn_graph.h"

#ifdef KRIVKA_HAVE_LIBSIXEL
#include <sixel.h>
#endif

namespace {

// The graph of sin(x) at the starting zoom, as krivka draws it.
const Framebuffer plotScreen = DrawGraph("sin(x)", 16).pixels;

struct Terminal {
    const char* name;
    TerminalSize size;
    int cellWidth;
    int cellHeight;
};

// No terminal gives factor 1; 200x60 cells of 10x20 give kitty factor 2 (Sixel stays at
// factor 1 there, under xterm's 1000x1000) and 260x98 factor 4; 80x24 cells of 6x13 reduce to
// 399x299.
const Terminal terminals[] = {
    {"factor1", {}, 10, 20},
    {"factor2", {200, 60, 2000, 1200}, 10, 20},
    {"xterm80x24", {80, 24, 484, 316}, 6, 13},
    {"factor4", {260, 98, 2600, 1960}, 10, 20},
};

void BM_SixelPicture(benchmark::State& state, const Terminal& terminal) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string picture = SixelPicture(plotScreen, terminal.size, terminal.cellWidth,
                                           terminal.cellHeight, sixelMaxSide);
        bytes = picture.size();
        benchmark::DoNotOptimize(picture.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_KittyPicture(benchmark::State& state, const Terminal& terminal) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string picture =
            KittyPicture(plotScreen, terminal.size, terminal.cellWidth, terminal.cellHeight);
        bytes = picture.size();
        benchmark::DoNotOptimize(picture.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The encoder alone on a picture already scaled, at the factor given.
void BM_EncodeSixel(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const Framebuffer picture = ScalePicture(plotScreen, {640 * factor, 480 * factor});
    size_t bytes = 0;
    for (auto _ : state) {
        std::string sixel = EncodeSixel(picture);
        bytes = sixel.size();
        benchmark::DoNotOptimize(sixel.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

#ifdef KRIVKA_HAVE_LIBSIXEL

int AppendOutput(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
    return size;
}

// libsixel with the same 16 colours and the indices as they are: no quantizing, no dithering.
void BM_LibsixelEncode(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    Framebuffer picture = ScalePicture(plotScreen, {640 * factor, 480 * factor});
    std::string sixel;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, AppendOutput, &sixel, nullptr)) ||
        SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
        state.SkipWithError("libsixel could not start");
        return;
    }
    unsigned char colors[16 * 3];
    for (int i = 0; i < 16; ++i) {
        colors[3 * i] = palette[i].red;
        colors[3 * i + 1] = palette[i].green;
        colors[3 * i + 2] = palette[i].blue;
    }
    sixel_dither_set_palette(dither, colors);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
    size_t bytes = 0;
    for (auto _ : state) {
        sixel.clear();
        sixel_encode(picture.pixels.data(), picture.width, picture.height, 0, dither, output);
        bytes = sixel.size();
        benchmark::DoNotOptimize(sixel.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    sixel_dither_unref(dither);
    sixel_output_unref(output);
}

BENCHMARK(BM_LibsixelEncode)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

#endif

BENCHMARK_CAPTURE(BM_SixelPicture, factor1, terminals[0])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SixelPicture, xterm80x24, terminals[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeSixel)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KittyPicture, factor1, terminals[0])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KittyPicture, factor2, terminals[1])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KittyPicture, factor4, terminals[3])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KittyPicture, xterm80x24, terminals[2])->Unit(benchmark::kMicrosecond);

}  // namespace
