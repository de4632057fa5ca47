// The evaluator against its earlier, slower self: the same value bit for bit and the same flag,
// over the fuzz corpus and generated formulas, at the plot's x values and at extreme ones.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "formula/formula.h"
#include "platform/terminal/terminal.h"
#include "tests/support/null_terminal.h"
#include "tests/support/program_ended.h"
#include "tests/support/reference_evaluator.h"

namespace {

// What one evaluation gave: the value's bits, the flag, or the end of the program. Every NaN
// counts as one: the compiler may flip the sign of a NaN wherever it rewrites a negation (a * -b
// as -(a * b)), so the same source built twice already differs there.
struct Outcome {
    uint64_t bits = 0;
    bool valid = false;
    bool ended = false;
    int exitCode = 0;

    bool operator==(const Outcome&) const = default;
};

uint64_t BitsOf(Real value) {
    return std::isnan(value) ? std::bit_cast<uint64_t>(std::numeric_limits<Real>::quiet_NaN())
                             : std::bit_cast<uint64_t>(value);
}

template <typename Evaluate>
Outcome OutcomeOf(Evaluate evaluate, const Formula& record, Real x) {
    Outcome outcome;
    try {
        // Starts the other way round from what EvaluateAt sets, so that a flag left unset shows.
        bool valid = false;
        outcome.bits = BitsOf(evaluate(record, x, valid));
        outcome.valid = valid;
    } catch (const ProgramEnded& end) {
        outcome.ended = true;
        outcome.exitCode = end.exitCode;
    }
    return outcome;
}

// The x values of the plot at one zoom, summed the way the sampler sums them.
std::vector<Real> PlotXs(int zoom) {
    std::vector<Real> xs;
    const Real xmax = 320 / static_cast<Real>(zoom);
    const Real xmin = -320 / static_cast<Real>(zoom);
    const Real step = (xmax - xmin) / 300;
    for (Real x = xmin; x <= xmax; x = x + step) xs.push_back(x);
    return xs;
}

// Where guards and ranges give out: zeros, the tolerance, overflow, infinities and NaN.
std::vector<Real> SpecialXs() {
    const Real inf = std::numeric_limits<Real>::infinity();
    return {0,
            -0.0,
            1,
            -1,
            1E300,
            -1E300,
            1E-300,
            -1E-300,
            1E-4,
            -1E-4,
            9E-5,
            2E-4,
            100,
            -100,
            101,
            100.00005,
            1E155,
            -1E155,
            5E-324,
            inf,
            -inf,
            std::numeric_limits<Real>::quiet_NaN(),
            std::numeric_limits<Real>::max(),
            std::numeric_limits<Real>::lowest()};
}

const std::vector<Real>& AllXs() {
    static const std::vector<Real> xs = [] {
        std::vector<Real> all;
        for (int zoom : {16, 1, 200}) {
            const std::vector<Real> plot = PlotXs(zoom);
            all.insert(all.end(), plot.begin(), plot.end());
        }
        const std::vector<Real> special = SpecialXs();
        all.insert(all.end(), special.begin(), special.end());
        return all;
    }();
    return xs;
}

// A small generator with a fixed sequence on every platform.
class Generator {
  public:
    explicit Generator(uint64_t seed) : state(seed) {}
    uint32_t Below(uint32_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33) % bound;
    }

  private:
    uint64_t state;
};

// Pieces of formulas in any order: whatever a user can type, sense or not.
std::string PieceSoup(Generator& generator) {
    static const char* const pieces[] = {
        "x",     "x",   "x",    "P",   "e",   "0",   "1",   "2",   "3",  "0.5", "1.5", "100", "101",
        ".0001", "99.", "1..2", "+",   "-",   "*",   "/",   "^",   "^",  "~",   "(",   "(",   ")",
        ")",     " ",   "sin",  "cos", "tan", "abs", "log", "odm", "s(", "#",   "z",   "$",
    };
    const uint32_t count = std::size(pieces);
    std::string text;
    const uint32_t length = 1 + generator.Below(30);
    for (uint32_t i = 0; i < length && text.size() < formulaTextLength; ++i)
        text += pieces[generator.Below(count)];
    return text.substr(0, formulaTextLength);
}

// Formulas that parse the usual way, nested to a random depth.
std::string Expression(Generator& generator, int depth) {
    static const char* const operands[] = {"x", "P", "e", "2", "3", "0.5", "1", "0", "10"};
    static const char* const binaries[] = {"+", "-", "*", "/", "^"};
    static const char* const functions[] = {"sin", "cos", "tan", "abs", "log", "odm"};
    if (depth <= 0 || generator.Below(4) == 0)
        return operands[generator.Below(std::size(operands))];
    switch (generator.Below(5)) {
        case 0:
            return "(" + Expression(generator, depth - 1) + ")";
        case 1:
            return std::string(functions[generator.Below(std::size(functions))]) + "(" +
                   Expression(generator, depth - 1) + ")";
        case 2:
            return "~" + Expression(generator, depth - 1);
        default:
            return Expression(generator, depth - 1) +
                   binaries[generator.Below(std::size(binaries))] +
                   Expression(generator, depth - 1);
    }
}

std::string WellFormed(Generator& generator) {
    std::string text = Expression(generator, 1 + generator.Below(4));
    return text.substr(0, formulaTextLength);
}

// The text as the fuzzer takes it: at most 80 bytes, ended early by a NUL inside.
Formula TokenizedBytes(const std::string& bytes) {
    Formula record{};
    const size_t size = bytes.size() < formulaTextLength ? bytes.size() : formulaTextLength;
    std::memcpy(record.text, bytes.data(), size);
    record.text[size] = '\0';
    Tokenize(record);
    return record;
}

class DifferentialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTerminalBackend(&terminal);
        ResetRunState();
        SetExitHook(ThrowProgramEnded);
    }
    void TearDown() override {
        SetExitHook(nullptr);
        ResetRunState();
        SetTerminalBackend(nullptr);
    }

    // Counts the points compared, so that an empty corpus or generator cannot pass unseen.
    void ExpectSameEverywhere(const std::string& text, const std::vector<Real>& xs = AllXs()) {
        const Formula record = TokenizedBytes(text);
        for (Real x : xs) {
            const Outcome expected = OutcomeOf(reference::EvaluateAt, record, x);
            const Outcome actual = OutcomeOf(::EvaluateAt, record, x);
            ++compared;
            if (actual == expected) continue;
            ADD_FAILURE() << "\"" << text << "\" at x = " << x << ": expected bits " << std::hex
                          << expected.bits << " valid " << expected.valid << " ended "
                          << expected.ended << ", got bits " << actual.bits << " valid "
                          << actual.valid << " ended " << actual.ended;
            ++failures;
            return;  // one report a formula is enough
        }
    }

    NullTerminal terminal;  // takes the message of an unmatched ")"
    long compared = 0;
    int failures = 0;
};

TEST_F(DifferentialTest, FuzzCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(KRIVKA_SOURCE_DIR) / "fuzz/corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ExpectSameEverywhere(bytes);
        ++files;
    }
    EXPECT_GE(files, 10);
    EXPECT_EQ(compared, static_cast<long>(files) * static_cast<long>(AllXs().size()));
}

TEST_F(DifferentialTest, PiecesInAnyOrder) {
    // Most of these end at an unmatched ")", which costs a throw at every x: one zoom only.
    std::vector<Real> xs = PlotXs(16);
    const std::vector<Real> special = SpecialXs();
    xs.insert(xs.end(), special.begin(), special.end());
    Generator generator(12);
    for (int i = 0; i < 1500 && failures < 10; ++i) ExpectSameEverywhere(PieceSoup(generator), xs);
}

TEST_F(DifferentialTest, WellFormedFormulas) {
    Generator generator(9);
    for (int i = 0; i < 1500 && failures < 10; ++i) ExpectSameEverywhere(WellFormed(generator));
}

// The forms the benchmark and the plot use most, and the whole powers taken apart.
TEST_F(DifferentialTest, PowersAndBenchmarkFormulas) {
    for (const char* text : {"x^2",
                             "x^3",
                             "x^2+3*x-1",
                             "(x^3-2*x)/(x^2+1)",
                             "x^0",
                             "x^1",
                             "x^~1",
                             "x^~2",
                             "x^~3",
                             "x^4",
                             "x^100",
                             "x^~100",
                             "x^101",
                             "x^2.00005",
                             "x^2.5",
                             "~x^2",
                             "2^x",
                             "x^x",
                             "(~x)^3",
                             "x^(1/3)",
                             "sin(x)",
                             "sin(x)^2+cos(x)*x",
                             "2^x+1/x",
                             "odm(abs(x))*log(x*x+1)",
                             "(x+1)*(x-1)/(x*x+2)",
                             "tan x",
                             "x*x-x*x",
                             "x/x",
                             "x-x",
                             "0*x",
                             "log(0*x)",
                             "2^(x/2)",
                             "x^(x/2)",
                             "(x/4)^(x/8)",
                             "2^(~x/2)",
                             "x^0.5",
                             "x^~2.5",
                             "(x*x)^(x*x)",
                             "(x/8)^2.5",
                             "(~x/8)^(x/8)"})
        ExpectSameEverywhere(text);
    EXPECT_EQ(failures, 0);
}

}  // namespace
