/*
 * Times ResampleKeepingLines taking a newly made 640x480 framebuffer, with nothing drawn on it, to
 * 160x96.
 */
#include <benchmark/benchmark.h>

#include "platform/framebuffer.h"

static void BM_ResampleToBraille(benchmark::State& state) {
    Framebuffer picture = MakeFramebuffer(640, 480);
    for (auto _ : state) benchmark::DoNotOptimize(ResampleKeepingLines(picture, 160, 96));
}
BENCHMARK(BM_ResampleToBraille);
