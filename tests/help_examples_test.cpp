// Tests that the examples of help.txt plot as it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "formula/formula.h"
#include "plot/plot.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_terminal.h"

namespace {

// The macro is joined to the file name as a string literal, so help.txt is read from the source
// tree while the test runs: an edit of the help counts without a rebuild.
std::vector<std::string> HelpLines() {
    return ReadTextLines(KRIVKA_SOURCE_DIR "/help.txt");
}

// Lines are joined with a newline, so a phrase looked up here is found only if it stands within
// one line of help.txt.
std::string HelpText() {
    std::string text;
    for (const std::string& line : HelpLines()) text += line + "\n";
    return text;
}

// The samples of one formula as the program plots it at zoom 16, x from -20 to 20.
struct Plotted {
    // Copies of the list's nodes. Their next pointers still refer to the program's own list, so
    // walk the vector, not the pointers.
    std::vector<Sample> samples;
    bool ended = false;  // the formula ended the program
    std::string output;  // what the program said about it
};

// Runs one formula through PlotFormula on a scripted terminal of its own and gathers what came
// out. A formula that ends the program is reported through ended, not thrown on to the caller.
Plotted Plot(const char* text) {
    Plotted plotted;
    ScriptedTerminal terminal;
    terminal.inputTerminal = false;
    terminal.outputTerminal = false;
    {
        ScriptedTerminalScope scope(terminal);  // a fresh run
        // strncpy fills the field with zeros up to formulaTextLength, so no tail of a longer
        // formula from an earlier call remains after a shorter one.
        std::strncpy(formula.text, text, formulaTextLength);
        try {
            PlotFormula();
        } catch (const ProgramEnded&) {
            plotted.ended = true;
        }
        // Has to come before ResetRunState. It also runs after ProgramEnded, so ended and a
        // non-empty samples can occur together.
        for (const Sample* s = formula.samples; s != nullptr; s = s->next)
            plotted.samples.push_back(*s);
        ResetRunState();
    }
    // Read after the inner block, so anything written while the scope is being destroyed would
    // count as well.
    plotted.output = terminal.output;
    return plotted;
}

struct Example {
    const char* formula;
    const char* inHelp;     // the words of help.txt that tell what it means
    Real (*meaning)(Real);  // nullptr: no value anywhere
};

// GoogleTest finds this by the argument's namespace and shows the formula in failure messages;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const Example& example, std::ostream* out) {
    *out << example.formula;
}

class HelpExample : public testing::TestWithParam<Example> {};

// Holds help and program to each other: the help must still contain the words, and the formula
// must plot what they say. A row therefore fails when either side changes alone.
TEST_P(HelpExample, MeansWhatTheHelpSays) {
    const Example& example = GetParam();
    EXPECT_NE(HelpText().find(example.inHelp), std::string::npos)
        << "help.txt no longer says: " << example.inHelp;
    const Plotted plotted = Plot(example.formula);
    EXPECT_FALSE(plotted.ended);
    EXPECT_EQ(plotted.output, "") << "the formula was not taken as it stands";
    if (example.meaning == nullptr) {
        EXPECT_TRUE(plotted.samples.empty()) << plotted.samples.size() << " samples";
        return;
    }
    // The whole sweep, every 2/15, from the left edge to the right one.
    ASSERT_GE(plotted.samples.size(), 299u);
    EXPECT_DOUBLE_EQ(plotted.samples.front().x, -20);
    // The sweep of 40 in steps of 2/15 has 301 points. 1/x lacks the one at 0, and rounding may
    // cost the last, which leaves 299. Without the last point the sweep ends at 19.87, hence the
    // bound of 19.8.
    EXPECT_GT(plotted.samples.back().x, 19.8);
    for (const Sample& sample : plotted.samples) {
        const Real expected = example.meaning(sample.x);
        // The tolerance is absolute for values up to 1 and relative above: 2^x at 20 is 1048576,
        // so about 0.001 is allowed there.
        EXPECT_NEAR(sample.y, expected, 1e-9 * std::max<Real>(1, std::fabs(expected)))
            << "at x = " << sample.x;
    }
}

Real Square(Real x) {
    return x * x;
}

// The values follow the program's own reading of a formula, not usual notation: 3.14 is 3.1 and 2x
// is 2. EveryListedExampleIsTested searches this table, so a formula added to the examples line of
// the help needs a row here in the same spelling.
const Example examples[] = {
    {"2*3^2", "2*3^2 = 18", [](Real) { return Real{18}; }},
    {"2^3^2", "2^3^2 = 2^9 = 512", [](Real) { return Real{512}; }},
    {"2^9", "2^9 = 512", [](Real) { return Real{512}; }},
    {"2*~3", "2*~3 = -6", [](Real) { return Real{-6}; }},
    {"-x", "-x nic nenakresli", nullptr},
    {"~x", "piste ~x nebo 0-x", [](Real x) { return -x; }},
    {"0-x", "piste ~x nebo 0-x", [](Real x) { return -x; }},
    {"sin(x)", "Spravne: sin(x), sin x.", [](Real x) { return std::sin(x); }},
    {"sin x", "Spravne: sin(x), sin x.", [](Real x) { return std::sin(x); }},
    {"sin x^2", "sin x^2 je (sin x)^2", [](Real x) { return Square(std::sin(x)); }},
    {"(sin x)^2", "sin x^2 je (sin x)^2", [](Real x) { return Square(std::sin(x)); }},
    {"sin(x^2)", "sinus ctverce je sin(x^2)", [](Real x) { return std::sin(x * x); }},
    {"2x", "2x neni soucin (nakresli jen 2)", [](Real) { return Real{2}; }},
    {"2*x", "piste 2*x", [](Real x) { return 2 * x; }},
    {"3.14", "3.14 se cte jako 3.1", [](Real) { return Real{3.1}; }},
    {"1000", "1000 jako 100", [](Real) { return Real{100}; }},
    {"log 0", "(log 0, odm ~1, 1/0)", nullptr},
    {"odm ~1", "(log 0, odm ~1, 1/0)", nullptr},
    {"1/0", "(log 0, odm ~1, 1/0)", nullptr},
    {"x^2-3*x", "x^2-3*x", [](Real x) { return x * x - 3 * x; }},
    {"sin(x)*x", "sin(x)*x", [](Real x) { return std::sin(x) * x; }},
    {"odm(abs x)", "odm(abs x)", [](Real x) { return std::sqrt(std::fabs(x)); }},
    {"2^x", "2^x", [](Real x) { return std::pow(2, x); }},
    {"1/x", "1/x", [](Real x) { return 1 / x; }},
    {"cos(P*x/4)", "cos(P*x/4)", [](Real x) { return std::cos(std::numbers::pi_v<Real> * x / 4); }},
};

// Names such as 9_sin_x_2 for sin x^2.
std::string ExampleName(const testing::TestParamInfo<Example>& info) {
    // The index keeps names unique where the rest is equal: -x gives 4_x and ~x gives 5_x.
    // GoogleTest rejects duplicate names.
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.formula; *c != '\0'; ++c) {
        // The cast matters because isalnum is undefined for negative char values.
        const bool plain = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (plain)
            name += *c;
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Help, HelpExample, testing::ValuesIn(examples), ExampleName);

// The names people type first, and the ones the help gives instead.
struct OtherName {
    const char* typed;
    const char* instead;
    const char* inHelp;
    Real (*meaning)(Real);
};

void PrintTo(const OtherName& name, std::ostream* out) {
    *out << name.typed;
}

class HelpOtherName : public testing::TestWithParam<OtherName> {};

// Each sample where the formula has a value, and no sample where the meaning has none.
bool Means(const Plotted& plotted, Real (*meaning)(Real)) {
    // An ended program or an empty plot never counts as a match; without this the loop would pass
    // an empty plot.
    if (plotted.ended || plotted.samples.empty()) return false;
    for (const Sample& sample : plotted.samples) {
        const Real expected = meaning(sample.x);
        // The finite check must stand on its own: a comparison with NaN is false, so a sample of
        // sqrt at a negative x would otherwise slip through.
        if (!std::isfinite(expected) ||
            std::fabs(sample.y - expected) > 1e-9 * std::max<Real>(1, std::fabs(expected)))
            return false;
    }
    return true;
}

TEST_P(HelpOtherName, IsWarnedOfWithTheNameToUse) {
    const OtherName& name = GetParam();
    EXPECT_NE(HelpText().find(name.inHelp), std::string::npos)
        << "help.txt does not say: " << name.inHelp;
    // The name typed first ends the program or draws something else...
    const Plotted typed = Plot(name.typed);
    // Ending the program, drawing nothing and one deviating sample are all enough here.
    EXPECT_FALSE(Means(typed, name.meaning)) << name.typed << " works after all";
    // ...and the one the help gives draws what was meant.
    const Plotted instead = Plot(name.instead);
    EXPECT_FALSE(instead.ended);
    EXPECT_EQ(instead.output, "");
    EXPECT_TRUE(Means(instead, name.meaning)) << name.instead;
    // Means does not notice missing samples, so they are counted. log(x) has values only right of
    // 0, which is 20 / (2/15) = 150 steps.
    EXPECT_GE(instead.samples.size(), 150u);
}

const OtherName otherNames[] = {
    {"sqrt(x)", "odm(x)", "odm, ne sqrt", [](Real x) { return std::sqrt(x); }},
    {"ln(x)", "log(x)", "log, ne ln", [](Real x) { return std::log(x); }},
    {"tg(x)", "tan(x)", "tan, ne tg", [](Real x) { return std::tan(x); }},
    {"exp(x)", "e^x", "e^x, ne exp(x)", [](Real x) { return std::exp(x); }},
    {"pi*x", "P*x", "P, ne pi", [](Real x) { return std::numbers::pi_v<Real> * x; }},
    {"X^2", "x^2", "x, ne X", [](Real x) { return x * x; }},
};

INSTANTIATE_TEST_SUITE_P(Help, HelpOtherName, testing::ValuesIn(otherNames),
                         [](const testing::TestParamInfo<OtherName>& info) {
                             std::string word = info.param.typed;
                             // Cuts sqrt(x) to sqrt, pi*x to pi and X^2 to X. No index is added,
                             // so these leading words must differ from row to row.
                             return word.substr(0, word.find_first_of("(*^"));
                         });

TEST(HelpExamples, SIsNotTheSine) {
    EXPECT_NE(HelpText().find("s(x) neni sinus"), std::string::npos);
    const Plotted plotted = Plot("s(x)");
    if (plotted.ended) {
        // Skipping "(x" leaves a ")" that closes nothing: the program says so.
        EXPECT_NE(plotted.output.find("Doslo k chybe"), std::string::npos) << plotted.output;
        return;
    }
    // One sample off the sine is enough, since another function may well cross it at some points.
    bool differs = false;
    for (const Sample& sample : plotted.samples)
        differs |= std::fabs(sample.y - std::sin(sample.x)) > 1e-6;
    EXPECT_TRUE(plotted.samples.empty() || differs);
}

// The examples line of the help lists only formulas tested above.
TEST(HelpExamples, EveryListedExampleIsTested) {
    const std::string marker = "Priklady:";
    std::string listed;
    for (const std::string& line : HelpLines()) {
        // Only a line that begins with the marker counts, and the last such line wins; a
        // continuation on the next line is not read.
        if (line.rfind(marker, 0) == 0) listed = line.substr(marker.size());
    }
    ASSERT_FALSE(listed.empty()) << "help.txt has no examples line";
    // The examples stand apart by two blanks or more; one blank belongs to the formula.
    std::vector<std::string> listedFormulas;
    for (size_t start = listed.find_first_not_of(' '); start != std::string::npos;) {
        const size_t end = listed.find("  ", start);
        // For the last formula end is npos; the huge length is clipped by substr to the rest of
        // the line. A single blank left at the end is removed next.
        std::string one = listed.substr(start, end - start);
        while (one.back() == ' ') one.pop_back();
        listedFormulas.push_back(one);
        start = end == std::string::npos ? end : listed.find_first_not_of(' ', end);
    }
    // Guards against a split that finds too little, as the loop below would pass with an empty
    // list.
    EXPECT_GE(listedFormulas.size(), 6u);
    for (const std::string& listedFormula : listedFormulas) {
        bool tested = false;
        for (const Example& example : examples) tested |= listedFormula == example.formula;
        EXPECT_TRUE(tested) << "untested example: " << listedFormula;
    }
}

TEST(HelpExamples, HelpFitsBelowTheIntro) {
    const std::vector<std::string> lines = HelpLines();
    ASSERT_FALSE(lines.empty());
    // The help starts in row 10 under the intro, so 14 lines end in row 23 of 24.
    EXPECT_LE(lines.size(), 14u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
}

using HelpScreen = ProgramFixture;

// The intro and the whole help on a terminal of 24 rows, the smallest usual one: nothing scrolls.
TEST_F(HelpScreen, FitsTwentyFourRowsWithTheIntro) {
    terminal.size = TerminalSize{80, 24, 0, 0};
    // A bare Enter is the whole input: the run ends with 0 after a single prompt, whose screen is
    // examined.
    Type("\r");
    EXPECT_EQ(Run(), 0);
    std::vector<VtScreen> prompts = PromptScreens();
    ASSERT_EQ(prompts.size(), 1u);
    const VtScreen& screen = prompts[0];
    // Had anything scrolled, the first line of the intro would no longer be in row 1.
    EXPECT_EQ(screen.Row(1).rfind("krivka ", 0), 0u) << screen.Dump();
    EXPECT_EQ(screen.Row(5), formulaPrompt);
    const std::vector<std::string> help = HelpLines();
    ASSERT_LE(help.size(), 15u);
    // With the 15 lines allowed above, the last row asked for is 9 + 15 = 24, the bottom of the
    // screen.
    EXPECT_EQ(Rows(screen, 10, 9 + static_cast<int>(help.size())), help) << screen.Dump();
}

}  // namespace
