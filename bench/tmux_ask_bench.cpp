// What asking tmux about the pane costs a picture inside it: AskTmux, which PaneForPicture runs
// before each picture (tmux display-message, run without a shell, bounded), on a tmux server of
// the benchmark's own, beside the same question through a shell (system(3)), as programs that
// set tmux's options for their pictures ask it. Skipped where tmux is missing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/screen/multiplexer.h"

namespace {

// A tmux server with one detached session, found by the program as inside it (TMUX, TMUX_PANE);
// killed as the benchmarks end.
class BenchTmux {
  public:
    BenchTmux() {
        char folder[] = "/tmp/krivka-bench-tmux-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        directory = folder;
        socket = directory + "/socket";
        if (std::system(
                ("tmux -S '" + socket + "' -f /dev/null new-session -d 'sleep 600'").c_str()) != 0)
            return;
        setenv("TMUX", (socket + ",0,0").c_str(), 1);
        setenv("TMUX_PANE", "%0", 1);
        ready = true;
    }
    ~BenchTmux() {
        if (!socket.empty())
            std::system(("tmux -S '" + socket + "' kill-server 2>/dev/null").c_str());
        if (!directory.empty()) std::system(("rm -rf '" + directory + "'").c_str());
    }
    bool ready = false;
    std::string directory;
    std::string socket;
};

BenchTmux& Server() {
    static BenchTmux server;
    return server;
}

void BM_AskTmuxForPicture(benchmark::State& state) {
    if (!Server().ready) {
        state.SkipWithError("no tmux");
        return;
    }
    for (auto _ : state) {
        MultiplexerPane pane;
        if (!AskTmux(pane)) state.SkipWithError("tmux did not answer");
        benchmark::DoNotOptimize(pane.left);
    }
}
BENCHMARK(BM_AskTmuxForPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same question through sh -c, its answer thrown away.
void BM_AskTmuxThroughShell(benchmark::State& state) {
    if (!Server().ready) {
        state.SkipWithError("no tmux");
        return;
    }
    const std::string command =
        "tmux display-message -p '#{allow-passthrough}|#{pane_left}|#{pane_top}' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("tmux did not answer");
    }
}
BENCHMARK(BM_AskTmuxThroughShell)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
