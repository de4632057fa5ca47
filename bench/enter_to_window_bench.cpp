// From Enter to the first picture of the graph in the window, beside Enter to the Sixel picture
// on a scripted terminal, in the same run: the formula read, sampled and drawn, then the window
// shown with the formula in its title and painted on an X server of the benchmark's own (Xvfb),
// as the program paints it, or the Sixel picture written. The window is made once, as the
// program makes it when the setting is read at start; shown and hidden again for each graph.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "platform/console/key_wait.h"
#include "platform/screen/display.h"
#include "platform/screen/display_setting.h"
#include "platform/screen/graphics.h"
#include "plot/plot.h"
#include "tests/support/scripted_terminal.h"
#include "tests/window/xvfb_server.h"

namespace {

XvfbServer server;
bool serverTried = false;
std::string whyNoServer;
double madeMs = -1;

// The X server for the window's runs, started once and ended as the benchmarks end.
bool Server() {
    if (!serverTried) {
        serverTried = true;
        if (StartXvfb(server, 1280, 1024, whyNoServer)) {
            setenv("DISPLAY", server.display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            std::atexit([] { StopXvfb(server); });
        }
    }
    return server.pid > 0;
}

void BM_EnterToFirstPicture(benchmark::State& state, const char* display) {
    using Clock = std::chrono::steady_clock;
    const bool window = std::string(display) == "window";
    if (window && !Server()) {
        state.SkipWithError(("no X server: " + whyNoServer).c_str());
        return;
    }
    for (auto _ : state) {
        ScriptedTerminal terminal;
        terminal.environment["KRIVKA_DISPLAY"] = display;
        ScriptedTerminalScope scope(terminal);
        // As the program does at start: the library is loaded and the window made there, once.
        const Clock::time_point start = Clock::now();
        ReadDisplaySetting();
        if (window && madeMs < 0)
            madeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!terminal.errors.empty()) {
            state.SkipWithError(terminal.errors.c_str());
            return;
        }
        terminal.Type("sin(x)\r");
        terminal.Type(" ");  // closes the graph
        ReadLine(formula.text, formulaTextLength, true);
        const Clock::time_point enter = Clock::now();
        zoom = 16;
        PlotFormula();
        // ShowGraph's steps up to the first picture, which its wait for a key follows.
        SetGraphTitle(formula.text);
        int16_t driver = 0, mode = 0;
        InitGraph(driver, mode, "..");
        DrawAxes();
        DrawCurve(formula);
        PresentGraphIfDue();
        const Clock::time_point shown = Clock::now();
        while (!KeyPressed()) PresentGraphIfDue();
        ReadKey();
        CloseGraph();
        state.SetIterationTime(std::chrono::duration<double>(shown - enter).count());
    }
    // What the start of the run paid for the window, before the intro screen.
    if (window) state.counters["window_made_ms"] = madeMs;
}

BENCHMARK_CAPTURE(BM_EnterToFirstPicture, window, "window")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterToFirstPicture, sixel, "sixel")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
