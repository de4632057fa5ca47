// Finding the multiplexer and asking tmux about the pane.
#include "platform/screen/multiplexer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen/multiplexer_state.h"
#include "platform/terminal/terminal.h"

MultiplexerState multiplexerState;

namespace {

bool Set(const char* value) {
    return value != nullptr && *value != '\0';
}

bool StartsWith(const char* value, const char* prefix) {
    return value != nullptr && std::strncmp(value, prefix, std::strlen(prefix)) == 0;
}

// The fields of tmux's answer, in the order asked.
const char* const paneFormat =
    "#{allow-passthrough}|#{focus-events}|#{pane_left}|#{pane_top}|#{status}|"
    "#{status-position}|#{session_attached}|#{client_termname}";

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '|')
            fields.emplace_back();
        else if (c != '\n' && c != '\r')
            fields.back() += c;
    }
    return fields;
}

bool Number(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool On(const std::string& value) {
    return value == "1" || value == "on" || value == "all";
}

// The rows tmux's status line takes above the panes.
int StatusRowsAbove(const std::string& status, const std::string& position) {
    if (position != "top" || status == "off" || status == "0") return 0;
    int rows = 0;
    return Number(status, rows) ? rows : 1;
}

}  // namespace

Multiplexer FindMultiplexer() {
    const bool tmux = Set(Environment("TMUX"));
    const bool screen = Set(Environment("STY"));
    if (tmux && screen) return Multiplexer::Other;
    if (tmux) return Multiplexer::Tmux;
    if (screen) return Multiplexer::Screen;
    const char* term = Environment("TERM");
    if (StartsWith(term, "tmux") || StartsWith(term, "screen")) return Multiplexer::Other;
    return Multiplexer::None;
}

bool ReadTmuxAnswer(const std::string& answer, MultiplexerPane& pane) {
    const std::vector<std::string> fields = Fields(answer);
    if (fields.size() != 8) return false;
    MultiplexerPane read;
    read.passthrough = On(fields[0]);
    read.focusEvents = On(fields[1]);
    if (!Number(fields[2], read.left) || !Number(fields[3], read.top) ||
        !Number(fields[6], read.clients))
        return false;
    read.top += StatusRowsAbove(fields[4], fields[5]);
    read.nested = fields[7].rfind("tmux", 0) == 0 || fields[7].rfind("screen", 0) == 0;
    pane = read;
    return true;
}

bool AskTmux(MultiplexerPane& pane) {
    // tmux finds its server and the pane from TMUX and TMUX_PANE itself.
    const char* const command[] = {"tmux", "display-message", "-p", paneFormat, nullptr};
    std::string answer;
    if (!Terminal().RunCommand(command, answer)) return false;
    return ReadTmuxAnswer(answer, pane);
}

const MultiplexerPassage& FindPassage() {
    MultiplexerState& state = multiplexerState;
    if (state.found) return state.passage;
    state.found = true;
    MultiplexerPassage& passage = state.passage;
    passage = MultiplexerPassage{};
    passage.multiplexer = FindMultiplexer();
    switch (passage.multiplexer) {
        case Multiplexer::Tmux: {
            MultiplexerPane pane;
            // Not where tmux cannot be asked, runs inside another multiplexer, or shows the
            // pane in no terminal or in several at once, which may differ in what they show and
            // in their sizes.
            if (!AskTmux(pane) || pane.nested || pane.clients != 1) break;
            if (!pane.passthrough) {
                SayAtTheEnd(passthroughOffLine);
                break;
            }
            passage.pane = pane;
            passage.passthrough = Passthrough::Tmux;
            break;
        }
        case Multiplexer::Screen:
            // screen passes its strings on always; its window starts at the first cell.
            passage.passthrough = Passthrough::Screen;
            break;
        case Multiplexer::None:
        case Multiplexer::Other:
            break;
    }
    return passage;
}

MultiplexerPane PaneForPicture() {
    return FindPassage().pane;
}
