// The command line: --help and --version (or -h and -V) answer and end the program, --probe
// alone reports what the terminal said, any other argument is refused, and without arguments the
// dialogue runs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "platform/screen/probe_report.h"
#include "platform/terminal/terminal.h"

namespace {

// Sorts the arguments into an answer, a refusal or a go-ahead for the dialogue. A lone --probe is
// handled first; otherwise the arguments are walked from left to right, and the first one refused
// stops the walk with exit code 2, before any answer is printed. Answers go to standard output and
// are flushed there, so a failed flush becomes exit code 1. The outcome travels back through the
// return value and exitCode, and the caller does the exiting.
constexpr const char* usage =
    "Usage: krivka [-h | --help | -V | --version | --probe]\n"
    "\n"
    "krivka plots functions of one variable in the terminal. Type a formula in x at\n"
    "the prompt (sin(x), x^2-3*x, odm(abs x)) and press Enter to see its graph; any\n"
    "key closes the graph. At the prompt z changes the scale, Up and Down recall\n"
    "earlier formulas, and Enter alone quits. When standard input is not a terminal,\n"
    "its lines are read as if typed: each formula is plotted in turn without waiting\n"
    "for a key, and a line z takes the scale from the line after it.\n"
    "\n"
    "KRIVKA_DISPLAY=kitty|sixel|braille|ascii|describe|window|auto chooses how the\n"
    "graph is shown; auto, the default, probes the terminal. describe tells each\n"
    "graph in a few lines of words, for screen readers and braille displays. window\n"
    "shows each graph in a window of its own (on Linux and the like it needs SDL2\n"
    "and a display server).\n"
    "NO_COLOR=1 leaves out the colours.\n"
    "\n"
    "krivka --probe probes the terminal as krivka does at start and prints its\n"
    "replies and which display was chosen and why, then ends: where the graph is\n"
    "not shown as you expected, run krivka --probe >report.txt and paste the report.\n"
    "\n"
    "help.txt, shown below the prompt, is the guide to formulas; man krivka tells\n"
    "the rest.\n";

// Prints the report of krivka --probe on standard output.
int ReportProbe() {
    std::vector<std::string> lines;
    const int code = ProbeReport(lines);
    for (const std::string& line : lines) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
    // Standard output may still hold the report in its buffer, so a full disk behind a redirection
    // can show only at the flush; 1 then replaces the code of the probe.
    return std::fflush(stdout) == 0 ? code : 1;
}

}  // namespace

bool AnswerCommandLine(int argc, const char* const* argv, int& exitCode) {
    // exitCode stays untouched here, as the caller reads it only after true.
    if (argc <= 1) return false;
    // The count matters: krivka --probe --help fails this test and is refused in the loop below.
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) {
        exitCode = ReportProbe();
        return true;
    }
    // Only remembered, not answered at once, so a bad argument after it still wins: --help foo
    // prints no usage and ends with 2.
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            help = true;
        } else if (std::strcmp(argv[i], "--probe") == 0) {
            std::fputs("krivka: --probe takes no other argument; krivka --help lists the options\n",
                       stderr);
            exitCode = 2;
            return true;
        } else if (std::strcmp(argv[i], "--version") != 0 && std::strcmp(argv[i], "-V") != 0) {
            WriteErrorLine(std::string("krivka: unknown argument ") + argv[i] +
                           "; krivka --help lists the options");
            exitCode = 2;
            return true;
        }
    }
    // Every argument was a help or version option by now. Help wins in either order: -V -h prints
    // the usage text alone.
    std::fputs(help ? usage : "krivka " KRIVKA_VERSION "\n", stdout);
    exitCode = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}
