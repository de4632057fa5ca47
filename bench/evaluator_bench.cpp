// The tokenizer and the evaluator on typical formulas: one tokenization, one evaluation, and a
// sweep of the samples the plot takes at zoom 16 (x from -20 to 20 in steps of 2/15, 301 of them).
// Where muparser is installed, the same sweeps through its bytecode are the baseline, and
// SideBySide times both in turns in one loop and reports the ratio, with the geometric mean of
// the six formulas last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "formula/formula.h"

#ifdef KRIVKA_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

struct BenchFormula {
    const char* name;
    const char* ours;
    const char* muparser;  // the same function in muparser's syntax
};

constexpr BenchFormula benchFormulas[] = {
    {"sin", "sin(x)", "sin(x)"},
    {"quadratic", "x^2+3*x-1", "x^2+3*x-1"},
    {"trig_mix", "sin(x)^2+cos(x)*x", "sin(x)^2+cos(x)*x"},
    {"exp2_reciprocal", "2^x+1/x", "2^x+1/x"},
    {"sqrt_abs_log", "odm(abs(x))*log(x*x+1)", "sqrt(abs(x))*ln(x*x+1)"},
    {"rational", "(x+1)*(x-1)/(x*x+2)", "(x+1)*(x-1)/(x*x+2)"},
};

// Compared side by side too, outside the mean of the six: a cube and a square in one quotient.
constexpr BenchFormula cubicRational = {"cubic_rational", "(x^3-2*x)/(x^2+1)", "(x^3-2*x)/(x^2+1)"};

// The range and step of the plot at zoom 16, and its loop: the sums carry their rounding, and
// here they still reach the 301st sample.
constexpr Real sweepStart = -320.0 / 16;
constexpr Real sweepEnd = 320.0 / 16;
constexpr Real sweepStep = (sweepEnd - sweepStart) / 300;

int CountSweepSamples() {
    int count = 0;
    for (Real x = sweepStart; x <= sweepEnd; x = x + sweepStep) ++count;
    return count;
}

const int sweepSamples = CountSweepSamples();

Formula MakeFormula(const char* text) {
    Formula record{};
    std::strncpy(record.text, text, formulaTextLength);
    Tokenize(record);
    return record;
}

void BM_Tokenize(benchmark::State& state, const BenchFormula& bench) {
    Formula record{};
    std::strncpy(record.text, bench.ours, formulaTextLength);
    for (auto _ : state) {
        Tokenize(record);
        benchmark::DoNotOptimize(record.tokens);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(bench.ours);
}

void BM_EvaluateOnce(benchmark::State& state, const BenchFormula& bench) {
    const Formula record = MakeFormula(bench.ours);
    Real x = 1.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        bool valid = false;
        const Real y = EvaluateAt(record, x, valid);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(bench.ours);
}

void BM_Sweep(benchmark::State& state, const BenchFormula& bench) {
    const Formula record = MakeFormula(bench.ours);
    for (auto _ : state) {
        Real sum = 0;
        int validCount = 0;
        for (Real x = sweepStart; x <= sweepEnd; x = x + sweepStep) {
            bool valid = false;
            const Real y = EvaluateAt(record, x, valid);
            if (valid) {
                sum += y;
                ++validCount;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(validCount);
    }
    state.SetItemsProcessed(state.iterations() * sweepSamples);
    state.SetLabel(bench.ours);
}

#ifdef KRIVKA_HAVE_MUPARSER

// Where both give a value they must agree, or the baseline computes something else. Where ours
// refuses the point there is nothing to compare: the sample next to 0 is only the rounding of the
// sums away from it, and 1/x there is beyond the divisor guard while muparser divides.
bool SameValues(const Formula& record, mu::Parser& parser, double& x) {
    for (x = sweepStart; x <= sweepEnd; x = x + sweepStep) {
        bool valid = false;
        const Real ours = EvaluateAt(record, x, valid);
        const double theirs = parser.Eval();
        if (valid && std::isfinite(theirs) &&
            std::fabs(ours - theirs) > 1E-9 * std::fmax(1, std::fabs(theirs)))
            return false;
    }
    return true;
}

// SetExpr only stores the text; the first Eval builds the bytecode, so both are timed.
void BM_MuparserCompile(benchmark::State& state, const BenchFormula& bench) {
    double x = 1.7;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    for (auto _ : state) {
        parser.SetExpr(bench.muparser);
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(bench.muparser);
}

void BM_MuparserEvaluateOnce(benchmark::State& state, const BenchFormula& bench) {
    double x = 1.7;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(bench.muparser);
    parser.Eval();
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(bench.muparser);
}

void BM_MuparserSweep(benchmark::State& state, const BenchFormula& bench) {
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    try {
        parser.SetExpr(bench.muparser);
        parser.Eval();
    } catch (const mu::Parser::exception_type& error) {
        state.SkipWithError(error.GetMsg().c_str());
        return;
    }
    if (!SameValues(MakeFormula(bench.ours), parser, x)) {
        state.SkipWithError("muparser and krivka give different values");
        return;
    }
    for (auto _ : state) {
        double sum = 0;
        for (x = sweepStart; x <= sweepEnd; x = x + sweepStep) sum += parser.Eval();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * sweepSamples);
    state.SetLabel(bench.muparser);
}

// Nanoseconds a call, from sweeps timed one by one.
double MedianPerCall(std::vector<double>& sweepNs) {
    std::sort(sweepNs.begin(), sweepNs.end());
    return sweepNs[sweepNs.size() / 2] / sweepSamples;
}

// The ratio of each formula measured in this run, for the mean.
std::map<std::string, double>& RatiosOfThisRun() {
    static std::map<std::string, double> ratios;
    return ratios;
}

// One sweep of each in turns, the order swapped every iteration, so that whatever else the
// machine does falls on both alike; medians of the single sweeps.
void BM_SideBySide(benchmark::State& state, const BenchFormula& bench) {
    using Clock = std::chrono::steady_clock;
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    try {
        parser.SetExpr(bench.muparser);
        parser.Eval();
    } catch (const mu::Parser::exception_type& error) {
        state.SkipWithError(error.GetMsg().c_str());
        return;
    }
    const Formula record = MakeFormula(bench.ours);
    if (!SameValues(record, parser, x)) {
        state.SkipWithError("muparser and krivka give different values");
        return;
    }
    const auto oursSweep = [&record] {
        Real sum = 0;
        for (Real at = sweepStart; at <= sweepEnd; at = at + sweepStep) {
            bool valid = false;
            const Real y = EvaluateAt(record, at, valid);
            if (valid) sum += y;
        }
        benchmark::DoNotOptimize(sum);
    };
    const auto theirSweep = [&parser, &x] {
        double sum = 0;
        for (x = sweepStart; x <= sweepEnd; x = x + sweepStep) sum += parser.Eval();
        benchmark::DoNotOptimize(sum);
    };
    const auto timed = [](const auto& sweep) {
        const Clock::time_point start = Clock::now();
        sweep();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    std::vector<double> oursNs;
    std::vector<double> theirNs;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursNs.push_back(timed(oursSweep));
            theirNs.push_back(timed(theirSweep));
        } else {
            theirNs.push_back(timed(theirSweep));
            oursNs.push_back(timed(oursSweep));
        }
        oursFirst = !oursFirst;
    }
    const double ours = MedianPerCall(oursNs);
    const double theirs = MedianPerCall(theirNs);
    state.counters["krivka_ns"] = ours;
    state.counters["muparser_ns"] = theirs;
    state.counters["ratio"] = ours / theirs;
    RatiosOfThisRun()[bench.name] = ours / theirs;
    state.SetLabel(bench.ours);
}

// The geometric mean of the six formulas' ratios measured before it in the same run.
void BM_SideBySideMean(benchmark::State& state) {
    const std::map<std::string, double>& ratios = RatiosOfThisRun();
    double logSum = 0;
    int count = 0;
    double worst = 0;
    for (const BenchFormula& bench : benchFormulas) {
        const auto found = ratios.find(bench.name);
        if (found == ratios.end()) continue;
        logSum += std::log(found->second);
        worst = std::max(worst, found->second);
        ++count;
    }
    for (auto _ : state) benchmark::DoNotOptimize(count);
    if (count != static_cast<int>(std::size(benchFormulas))) {
        state.SkipWithError("run SideBySide on all six formulas first");
        return;
    }
    state.counters["geomean_ratio"] = std::exp(logSum / count);
    state.counters["worst_ratio"] = worst;
}

#endif

[[maybe_unused]] const bool registered = [] {
    using Run = void (*)(benchmark::State&, const BenchFormula&);
    const struct {
        const char* prefix;
        Run run;
    } kinds[] = {
        {"Tokenize", BM_Tokenize},
        {"EvaluateOnce", BM_EvaluateOnce},
        {"Sweep", BM_Sweep},
#ifdef KRIVKA_HAVE_MUPARSER
        {"MuparserCompile", BM_MuparserCompile},
        {"MuparserEvaluateOnce", BM_MuparserEvaluateOnce},
        {"MuparserSweep", BM_MuparserSweep},
#endif
    };
    for (const auto& kind : kinds)
        for (const BenchFormula& bench : benchFormulas) {
            const std::string name = std::string(kind.prefix) + "/" + bench.name;
            benchmark::RegisterBenchmark(name.c_str(), kind.run, bench);
        }
#ifdef KRIVKA_HAVE_MUPARSER
    for (const BenchFormula& bench : benchFormulas)
        benchmark::RegisterBenchmark(("SideBySide/" + std::string(bench.name)).c_str(),
                                     BM_SideBySide, bench);
    benchmark::RegisterBenchmark("SideBySide/geomean_of_six", BM_SideBySideMean)->Iterations(1);
    benchmark::RegisterBenchmark(("SideBySide/" + std::string(cubicRational.name)).c_str(),
                                 BM_SideBySide, cubicRational);
#endif
    return true;
}();

}  // namespace
