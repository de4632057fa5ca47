// The kitty picture of graphs of a table of formulas at zooms 16, 1 and 200, at factor 1: its
// time, the bytes of its PNG and optipng -o7's bytes for the same picture, run beside it, with
// the ratio. optipng runs where it is installed (Debian's optipng).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pictures/kitty_picture.h"
#include "platform/pictures/png_encoder.h"
#include "tests/support/drawn_graph.h"

namespace {

// optipng -o7's file for the picture, in bytes; 0 where optipng cannot be run.
size_t OptipngBytes(const std::string& png, double& seconds) {
    char folder[] = "/tmp/krivka-optipng-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 0;
    const std::string in = std::string(folder) + "/in.png";
    const std::string out = std::string(folder) + "/out.png";
    std::ofstream(in, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "optipng -o7 -quiet -out " + out + " " + in + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream result(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(result)), {});
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(folder);
    return status == 0 ? bytes.size() : 0;
}

void BM_KittyPng(benchmark::State& state, const char* text, int atZoom) {
    const Framebuffer screen = DrawGraph(text, static_cast<int16_t>(atZoom)).pixels;
    size_t pictureBytes = 0;
    for (auto _ : state) {
        std::string picture = KittyPicture(screen, WindowSize{}, 10, 20);
        pictureBytes = picture.size();
        benchmark::DoNotOptimize(picture.data());
    }
    const std::string png = EncodePng(screen);
    state.counters["bytes"] = static_cast<double>(pictureBytes);
    state.counters["png"] = static_cast<double>(png.size());
    double seconds = 0;
    const size_t optimized = OptipngBytes(png, seconds);
    if (optimized > 0) {
        state.counters["optipng"] = static_cast<double>(optimized);
        state.counters["ratio"] = static_cast<double>(png.size()) / static_cast<double>(optimized);
        state.counters["optipng_ms"] = seconds * 1000;
    }
}

#define KITTY_PNG(name, text)                                                               \
    BENCHMARK_CAPTURE(BM_KittyPng, name##_zoom16, text, 16)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_KittyPng, name##_zoom1, text, 1)->Unit(benchmark::kMicrosecond);   \
    BENCHMARK_CAPTURE(BM_KittyPng, name##_zoom200, text, 200)->Unit(benchmark::kMicrosecond)

KITTY_PNG(sin, "sin x");
KITTY_PNG(parabola, "x^2-3*x");
KITTY_PNG(tan, "tan x");
KITTY_PNG(reciprocal, "1/x");
KITTY_PNG(log, "log x");
KITTY_PNG(odm, "odm x");

}  // namespace
