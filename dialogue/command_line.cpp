// The command line: --help and --version (or -h and -V) answer and end the program, any other
// argument is refused, and without arguments the dialogue runs.
#include <cstdio>
#include <cstring>

#include "dialogue/dialogue.h"

namespace {

constexpr const char* usage =
    "Usage: krivka [-h | --help | -V | --version]\n"
    "\n"
    "krivka plots functions of one variable in the terminal. Type a formula in x at\n"
    "the prompt (sin(x), x^2-3*x, odm(abs x)) and press Enter to see its graph; any\n"
    "key closes the graph. At the prompt z changes the scale, Up and Down recall\n"
    "earlier formulas, and Enter alone quits. When standard input is not a terminal,\n"
    "its lines are read as if typed: each formula is plotted in turn without waiting\n"
    "for a key, and a line z takes the scale from the line after it.\n"
    "\n"
    "KRIVKA_DISPLAY=kitty|sixel|braille|ascii|window|auto chooses how the graph is\n"
    "shown; auto, the default, probes the terminal. window shows each graph in a\n"
    "window of its own (on Linux and the like it needs SDL2 and a display server).\n"
    "NO_COLOR=1 leaves out the colours.\n"
    "\n"
    "help.txt, shown below the prompt, is the guide to formulas; man krivka tells\n"
    "the rest.\n";

}  // namespace

bool AnswerCommandLine(int argc, const char* const* argv, int& exitCode) {
    if (argc <= 1) return false;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            help = true;
        } else if (std::strcmp(argv[i], "--version") != 0 && std::strcmp(argv[i], "-V") != 0) {
            std::fprintf(stderr, "krivka: unknown argument %s; krivka --help lists the options\n",
                         argv[i]);
            exitCode = 2;
            return true;
        }
    }
    std::fputs(help ? usage : "krivka " KRIVKA_VERSION "\n", stdout);
    exitCode = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}
