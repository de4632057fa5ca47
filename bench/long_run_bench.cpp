// A long run of the program itself: 10,000 formulas from a file, their pictures into /dev/null,
// in kitty and in Sixel, with the user and system time the run took.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int formulaCount = 10000;

// A folder with help.txt and the formulas, made once.
std::string RunFolder() {
    // Stays empty when mkdtemp fails, so the next call tries again; the child's chdir to the empty
    // path then fails with 120.
    static std::string folder;
    if (!folder.empty()) return folder;
    char name[] = "/tmp/krivka-long-run-XXXXXX";
    if (mkdtemp(name) == nullptr) return {};
    folder = name;
    std::ifstream help(KRIVKA_SOURCE_DIR "/help.txt", std::ios::binary);
    std::ofstream(folder + "/help.txt", std::ios::binary) << help.rdbuf();
    const char* formulas[] = {"sin(x)", "x^2-3*x", "tan x", "1/x", "log x", "odm x"};
    std::ofstream list(folder + "/formulas.txt");
    // 10000 = 6 * 1666 + 4, so the first four formulas are written 1667 times and the last two
    // 1666.
    for (int i = 0; i < formulaCount; ++i) list << formulas[i % 6] << '\n';
    list << '\n';  // the empty line ends the program
    return folder;
}

// The benchmark's own CPU time leaves out the child, where the work is done, so the child's times
// go into counters.
void BM_TenThousandFormulas(benchmark::State& state, const char* display) {
    const std::string folder = RunFolder();
    double userMs = 0, systemMs = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0) _exit(120);
            const int in = open("formulas.txt", O_RDONLY);
            const int out = open("/dev/null", O_WRONLY);
            if (in < 0 || out < 0) _exit(121);
            dup2(in, 0);
            dup2(out, 1);
            setenv("KRIVKA_DISPLAY", display, 1);
            execl(KRIVKA_BINARY, KRIVKA_BINARY, static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit keeps the forked copy from running the
            // benchmark's exit handlers or flushing its buffered output a second time.
            _exit(122);
        }
        int status = 0;
        rusage usage{};
        // The fork is checked first, as wait4 with -1 would wait for any child. wait4 gives this
        // child's usage alone, where RUSAGE_CHILDREN would add up earlier runs.
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end well");
            return;
        }
        // Seconds and microseconds become milliseconds: 2 s and 500000 us give 2500.
        userMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
        systemMs = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    }
    state.counters["user_ms"] = userMs;
    state.counters["system_ms"] = systemMs;
}

BENCHMARK_CAPTURE(BM_TenThousandFormulas, kitty, "kitty")
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenThousandFormulas, sixel, "sixel")
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
