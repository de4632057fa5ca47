// Any byte string through the tokenizer and the evaluator at every sample position of three zooms,
// and through the graph in words at each of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "platform/terminal/terminal.h"
#include "plot/graph_in_words.h"
#include "plot/plot.h"
#include "tests/support/null_terminal.h"
#include "tests/support/program_ended.h"

namespace {

// No terminal is there to restore.
NullTerminal nullTerminal;

void EvaluateAcrossTheRange(const Formula& record, int zoom) {
    const Real xmax = 320.0 / zoom;
    const Real xmin = -320.0 / zoom;
    const Real step = (xmax - xmin) / 300;
    for (Real x = xmin; x <= xmax; x += step) {
        bool valid = false;
        const Real y = EvaluateAt(record, x, valid);
        // Keeps the value alive for the sanitizers without letting it steer anything.
        volatile Real sink = y;
        (void)sink;
    }
}

// The description of any formula ends, never ends the program (the sampler would have), and
// keeps to its twelve lines of ASCII of bounded length.
void DescribeAt(int16_t atZoom) {
    zoom = atZoom;
    try {
        PlotFormula();
    } catch (const ProgramEnded& end) {
        if (end.exitCode != 0) std::abort();
        return;  // the sampler met the ")" without its "(": no graph to describe
    }
    std::vector<std::string> lines;
    try {
        lines = DescribeGraph(formula, atZoom, 240);
    } catch (const ProgramEnded&) {
        std::abort();  // evaluated where the sampler did not go, and ended the program there
    }
    if (lines.empty() || lines.size() > static_cast<size_t>(graphWordsMaxLines)) std::abort();
    for (const std::string& line : lines) {
        if (line.empty() || line.size() > 2000) std::abort();
        for (char c : line) {
            if (c < ' ' || c > '~') std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetTerminalBackend(&nullTerminal);
    SetExitHook(ThrowProgramEnded);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nullTerminal.written.clear();  // what the last input wrote
    if (size > formulaTextLength) size = formulaTextLength;
    std::memcpy(formula.text, data, size);
    formula.text[size] = '\0';  // a NUL inside the input ends the text earlier

    Tokenize(formula);
    bool ended = false;
    for (int slot = 1; slot <= tokenSlots && !ended; ++slot)
        ended = formula.tokens[slot].symbol == '$';
    if (!ended) std::abort();  // the table must hold its end entry within slot 50

    try {
        for (int zoom : {1, 16, 200}) EvaluateAcrossTheRange(formula, zoom);
    } catch (const ProgramEnded& end) {
        if (end.exitCode != 0) std::abort();
    }
    for (int16_t atZoom : {1, 16, 200}) DescribeAt(atZoom);
    FlushOutput();
    return 0;
}
