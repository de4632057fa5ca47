// From Enter to the first graph on scripted terminals: one that replies to the probes at once with
// Sixel, one that never replies, after the formula took typingMs to type. The time is the work
// done plus the time the program waited (virtual on a scripted terminal), in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/console/console.h"
#include "platform/screen/display.h"
#include "platform/screen/display_choice.h"
#include "plot/plot.h"
#include "tests/support/scripted_terminal.h"

namespace {

void BM_EnterToGraph(benchmark::State& state, bool replying, int typingMs) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        ScriptedTerminal terminal;
        Clock::time_point shownReal{};
        long long shownVirtual = -1;
        terminal.responder = [&](const std::string& written, ScriptedTerminal& t) {
            if (replying && written.find("\x1b[c") != std::string::npos)
                t.input.push_front({"\x1b[?63;1;2;4c", 0});
            // The graph screen's first picture begins by blackening the screen.
            if (shownVirtual < 0 && written.find("\x1b[0;40m\x1b[H\x1b[2J") != std::string::npos) {
                shownReal = Clock::now();
                shownVirtual = t.clock;
            }
        };
        terminal.endWhenEmpty = replying;
        ScriptedTerminalScope scope(terminal);
        StartDisplayProbe();  // as the program does before the intro screen
        terminal.Type("sin(x)", typingMs);
        terminal.Type("\r");
        terminal.Type(" ");  // closes the graph once it is shown
        ReadLine(formula.text, formulaTextLength, true);
        const Clock::time_point enterReal = Clock::now();
        const long long enterVirtual = terminal.clock;
        zoom = 16;
        PlotFormula();
        ShowGraph();
        if (shownVirtual < 0) {
            state.SkipWithError("no graph was shown");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(shownReal - enterReal).count() +
                          static_cast<double>(shownVirtual - enterVirtual);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["typing_ms"] = typingMs;
}

BENCHMARK_CAPTURE(BM_EnterToGraph, answering_typed_in_300ms, true, 300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterToGraph, silent_typed_in_300ms, false, 300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterToGraph, silent_typed_in_1500ms, false, 1500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
