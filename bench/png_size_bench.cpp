// The kitty picture of graphs of a table of formulas at zooms 16, 1 and 200, at factors 1, 2 and
// 4: its time, the bytes of its PNG and optipng -o7's bytes for the same picture, run beside it,
// with the ratio. optipng runs where it is installed (Debian's optipng).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pictures/kitty_picture.h"
#include "tests/support/drawn_graph.h"

namespace {

// The PNG inside the kitty picture's escapes: its base64 payloads, decoded.
std::string PngOf(const std::string& picture) {
    std::string payload;
    for (size_t at = picture.find(';'); at != std::string::npos; at = picture.find(';', at)) {
        const size_t end = picture.find("\x1b\\", at);
        if (end == std::string::npos) break;
        payload.append(picture, at + 1, end - at - 1);
        at = end;
    }
    std::string png;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : payload) {
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        if (c >= '0' && c <= '9') value = c - '0' + 52;
        if (c == '+') value = 62;
        if (c == '/') value = 63;
        if (value < 0) continue;
        bits = bits << 6 | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            png += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return png;
}

// Terminals of 10x20 cells that give factors 1, 2 and 4: 640x480, 1280x960 and 2560x1920.
TerminalSize TerminalForFactor(int factor) {
    if (factor == 2) return {200, 60, 2000, 1200};
    if (factor == 4) return {260, 98, 2600, 1960};
    return {};
}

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

void BM_KittyPng(benchmark::State& state, const char* text, int atZoom, int factor) {
    const Framebuffer screen = DrawGraph(text, static_cast<int16_t>(atZoom)).pixels;
    const TerminalSize terminal = TerminalForFactor(factor);
    std::string picture;
    for (auto _ : state) {
        picture = KittyPicture(screen, terminal, 10, 20);
        benchmark::DoNotOptimize(picture.data());
    }
    const std::string png = PngOf(picture);
    state.counters["bytes"] = static_cast<double>(picture.size());
    state.counters["png"] = static_cast<double>(png.size());
    double seconds = 0;
    const size_t optimized = OptipngBytes(png, seconds);
    if (optimized > 0) {
        state.counters["optipng"] = static_cast<double>(optimized);
        state.counters["ratio"] = static_cast<double>(png.size()) / static_cast<double>(optimized);
        state.counters["optipng_ms"] = seconds * 1000;
    }
}

#define KITTY_PNG_AT(name, text, zoom)                                         \
    BENCHMARK_CAPTURE(BM_KittyPng, name##_zoom##zoom##_factor1, text, zoom, 1) \
        ->Unit(benchmark::kMicrosecond);                                       \
    BENCHMARK_CAPTURE(BM_KittyPng, name##_zoom##zoom##_factor2, text, zoom, 2) \
        ->Unit(benchmark::kMicrosecond);                                       \
    BENCHMARK_CAPTURE(BM_KittyPng, name##_zoom##zoom##_factor4, text, zoom, 4) \
        ->Unit(benchmark::kMicrosecond)

#define KITTY_PNG(name, text)     \
    KITTY_PNG_AT(name, text, 16); \
    KITTY_PNG_AT(name, text, 1);  \
    KITTY_PNG_AT(name, text, 200)

KITTY_PNG(sin, "sin x");
KITTY_PNG(parabola, "x^2-3*x");
KITTY_PNG(tan, "tan x");
KITTY_PNG(reciprocal, "1/x");
KITTY_PNG(log, "log x");
KITTY_PNG(odm, "odm x");

}  // namespace
