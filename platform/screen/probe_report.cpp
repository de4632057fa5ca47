// The report of krivka --probe, from what the display choice noted as it probed.
#include "platform/screen/probe_report.h"

#include <cstdio>

#include "platform/files/shown_text.h"
#include "platform/screen/display_choice.h"
#include "platform/screen/display_choice_state.h"
#include "platform/screen/display_probe_state.h"
#include "platform/screen/display_setting.h"
#include "platform/screen/multiplexer.h"
#include "platform/screen/multiplexer_state.h"
#include "platform/terminal/terminal.h"

namespace {

// A reference, not a copy: ProbeReport reads the reason through it after ChooseDisplay has run.
const DisplayChoice& choice = displayChoice;

const char* MultiplexerName(Multiplexer multiplexer) {
    switch (multiplexer) {
        case Multiplexer::None:
            return "none";
        case Multiplexer::Tmux:
            return "tmux (TMUX is set)";
        case Multiplexer::Screen:
            return "GNU screen (STY is set)";
        case Multiplexer::Other:
            return "one that cannot be talked through (TERM names one, or tmux and screen are "
                   "both set)";
    }
    return "";
}

std::string Variable(const char* name) {
    const char* value = Environment(name);
    // Unset and empty stay distinct in the report: an empty TERM gives "TERM=", an unset one "TERM
    // not set".
    return value == nullptr ? std::string(name) + " not set"
                            : std::string(name) + "=" + EscapedText(value);
}

// The locale's variable that counts: the first one set of LC_ALL, LC_CTYPE and LANG.
std::string Locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = Environment(name);
        // An empty variable counts as unset here, unlike in Variable: with LC_ALL empty and LANG=C
        // the answer is "LANG=C".
        if (value != nullptr && *value != '\0') return Variable(name);
    }
    return "no locale variable set";
}

std::string Milliseconds(long long us) {
    char text[32];
    // The cast keeps the fraction that whole-number division would drop: 1234 microseconds give
    // "1.2 ms".
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(us) / 1000);
    return text;
}

void AddTerminal(std::vector<std::string>& lines) {
    std::string line = "terminal: " + Variable("TERM") + ", " + Locale() +
                       (LocaleIsUtf8() ? " (UTF-8)" : " (not UTF-8)");
    TerminalSize size;
    if (Terminal().GetTerminalSize(size)) {
        line += ", " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " cells";
        // A terminal may give its size in cells and leave the pixels at 0; then only the cells are
        // reported.
        if (size.xPixels > 0 && size.yPixels > 0)
            line += " of " + std::to_string(size.xPixels) + "x" + std::to_string(size.yPixels) +
                    " pixels";
    } else {
        line += ", its size unknown";
    }
    lines.push_back(line);
    lines.push_back("setting: " + Variable("KRIVKA_DISPLAY"));
}

void AddMultiplexer(std::vector<std::string>& lines) {
    const MultiplexerState& state = multiplexerState;
    // Has to come before the passage is read: its default multiplexer is None, which would be
    // reported as "none" although nobody had looked.
    if (!state.found) {
        lines.push_back("multiplexer: not looked for, as the terminal was not probed");
        return;
    }
    const MultiplexerPassage& passage = state.passage;
    lines.push_back(std::string("multiplexer: ") + MultiplexerName(passage.multiplexer));
    if (passage.multiplexer == Multiplexer::Tmux)
        lines.push_back("tmux display-message said: " + (state.tmuxSaid.empty()
                                                             ? std::string("nothing")
                                                             : EscapedText(state.tmuxSaid)));
    if (passage.multiplexer == Multiplexer::None) return;
    std::string line = "pictures through it: ";
    // Filled only when the chain below reaches ReadTmuxAnswer, which reads the recorded answer
    // again to find the reason. The branches after it rely on that call having succeeded; the
    // first branch uses the pane stored in the passage instead.
    MultiplexerPane pane;
    if (passage.passthrough != Passthrough::None) {
        line += "wrapped to pass on, the pane at cell " + std::to_string(passage.pane.left) + "," +
                std::to_string(passage.pane.top) + " of the terminal outside";
    } else if (passage.multiplexer != Multiplexer::Tmux) {
        line += "cannot pass";
    } else if (!ReadTmuxAnswer(state.tmuxSaid, pane)) {
        line += "cannot pass, as tmux could not be asked";
    } else if (pane.nested) {
        line += "cannot pass, as tmux runs inside another multiplexer";
    } else if (pane.clients != 1) {
        // Reached for 0 clients as well as for two or more, so the line can say "0 terminals".
        line +=
            "cannot pass, as " + std::to_string(pane.clients) + " terminals show the pane, not one";
    } else {
        // Found by elimination: tmux answered, is not nested and has exactly one client. The
        // pane's passthrough flag itself is not tested, so a new reason for refusing the passage
        // needs its own branch above.
        line += "held back (allow-passthrough off)";
    }
    lines.push_back(line);
}

void AddProbes(std::vector<std::string>& lines) {
    if (displayProbe.log.sent.empty()) {
        lines.push_back("probes: none sent");
        return;
    }
    for (const ProbeSent& sent : displayProbe.log.sent) {
        std::string line = std::string("probe ") + sent.name +
                           (sent.wrapped ? ", passed on beyond the multiplexer" : "") + ": " +
                           EscapedText(sent.bytes) + " -> ";
        // A negative time marks a probe without a reply; 0 is a valid time and prints as "0.0 ms".
        if (sent.replyUs < 0)
            line += "no reply";
        else
            line += EscapedText(sent.reply) + " in " + Milliseconds(sent.replyUs);
        lines.push_back(line);
    }
    // Replies that were matched to no probe go last, in the order they were logged.
    for (const std::string& reply : displayProbe.log.unasked)
        lines.push_back("reply to no probe: " + EscapedText(reply));
}

}  // namespace

// Works in two stages: first the terminal is claimed, probed and put back, then the lines are
// built from the state the probing left in displayChoice, displayProbe and multiplexerState. The
// lines are added to the caller's vector, which is not cleared first.
int ProbeReport(std::vector<std::string>& lines) {
    std::string whyNot;
    if (!UseControllingTerminal(whyNot)) {
        lines.push_back("krivka --probe: no terminal to probe: " + EscapedText(whyNot));
        return 2;
    }
    // The setting is read before the probe starts and the display is chosen, the order the
    // program's own start is reported by.
    ReadDisplaySetting();
    StartDisplayProbe();
    const ChosenDisplay chosen = ChooseDisplay();
    TerminalSize size;
    // After a failed call the size is set back to its defaults, so PictureCellSize gets no
    // half-filled values.
    if (!Terminal().GetTerminalSize(size)) size = TerminalSize{};
    const CellSize cell = PictureCellSize(chosen, size);
    // Raw mode left, and replies still owed taken in, before anything is said.
    RestoreTerminal();
    lines.push_back("krivka " KRIVKA_VERSION " --probe");
    AddTerminal(lines);
    AddMultiplexer(lines);
    AddProbes(lines);
    // Plain is worded here and never passed to DisplayWord.
    lines.push_back(std::string("display: ") +
                    (chosen.kind == DisplayKind::Plain ? "plain text" : DisplayWord(chosen.kind)) +
                    ", as " + choice.why);
    lines.push_back("cell: " + std::to_string(cell.width) + "x" + std::to_string(cell.height) +
                    " pixels; largest Sixel picture: " + std::to_string(chosen.sixelLimit) +
                    " pixels a side");
    // 0 means that the report was made, even where no probe was answered or the display chosen is
    // plain text.
    return 0;
}
