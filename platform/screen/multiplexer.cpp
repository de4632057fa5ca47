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

// The fields of tmux's answer, in the order asked. A tmux that does not know a field (sixel_support
// before 3.6) leaves it empty.
const char* const paneFormat =
    "#{allow-passthrough}|#{focus-events}|#{pane_left}|#{pane_top}|#{status}|"
    "#{status-position}|#{session_attached}|#{client_termname}|#{client_termfeatures}|"
    "#{sixel_support}|#{client_pid}";

// The features tmux knows the terminal of the client to have, as it lists them: "256,bpaste,...".
bool HasFeature(const std::string& features, const std::string& feature) {
    size_t at = 0;
    while (at <= features.size()) {
        size_t end = features.find(',', at);
        if (end == std::string::npos) end = features.size();
        if (features.compare(at, end - at, feature) == 0) return true;
        at = end + 1;
    }
    return false;
}

// Splitting starts with one empty field and keeps empty ones, so n separators give n + 1 fields:
// "1|on||" gives "1", "on", "" and "". Line breaks are dropped, so the newline ending the answer
// does not stick to the last field.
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

// Takes one to six digits and nothing else, no sign or space, so the sum cannot overflow an int.
// On failure value may already be changed: "12a" leaves 12 in it.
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
    // A status that is no number, such as "on", counts as one row; "2" gives 2.
    return Number(status, rows) ? rows : 1;
}

}  // namespace

Multiplexer FindMultiplexer() {
    const bool tmux = Set(Environment("TMUX"));
    const bool screen = Set(Environment("STY"));
    // With both set, one runs inside the other, and the variables do not tell which is the inner
    // one.
    if (tmux && screen) return Multiplexer::Other;
    if (tmux) return Multiplexer::Tmux;
    if (screen) return Multiplexer::Screen;
    const char* term = Environment("TERM");
    // TERM comes last because tmux and screen set such names themselves: tested earlier, it would
    // turn a plain tmux into Other.
    if (StartsWith(term, "tmux") || StartsWith(term, "screen")) return Multiplexer::Other;
    return Multiplexer::None;
}

bool ReadTmuxAnswer(const std::string& answer, MultiplexerPane& pane) {
    const std::vector<std::string> fields = Fields(answer);
    if (fields.size() != 11) return false;
    MultiplexerPane read;
    read.passthrough = On(fields[0]);
    read.focusEvents = On(fields[1]);
    if (!Number(fields[2], read.left) || !Number(fields[3], read.top) ||
        !Number(fields[6], read.clients))
        return false;
    read.top += StatusRowsAbove(fields[4], fields[5]);
    read.nested = fields[7].rfind("tmux", 0) == 0 || fields[7].rfind("screen", 0) == 0;
    read.drawsSixel = HasFeature(fields[8], "sixel") && fields[9] != "0";
    read.client = fields[10];
    pane = read;
    return true;
}

bool AskTmux(MultiplexerPane& pane, std::string* said) {
    // tmux finds its server and the pane from TMUX and TMUX_PANE itself.
    const char* const command[] = {"tmux", "display-message", "-p", paneFormat, nullptr};
    std::string answer;
    const bool answered = Terminal().RunCommand(command, answer);
    if (said != nullptr) *said = answer;
    return answered && ReadTmuxAnswer(answer, pane);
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
            if (!AskTmux(pane, &state.tmuxSaid)) break;
            passage.asked = true;
            passage.pane = pane;
            // Strings pass on to the terminal outside only where tmux lets them, runs inside no
            // other multiplexer, and shows the pane in one terminal, not in none or in several
            // at once, which may differ in what they show and in their sizes.
            if (pane.passthrough && !pane.nested && pane.clients == 1)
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
    MultiplexerPassage& passage = multiplexerState.passage;
    FindPassage();
    // Asked afresh: the pane may have moved, been zoomed or lost a neighbour, and the session
    // may have been attached again from another terminal. Where tmux does not answer now, what
    // it told last.
    MultiplexerPane pane;
    if (passage.multiplexer == Multiplexer::Tmux && passage.asked && AskTmux(pane))
        passage.pane = pane;
    return passage.pane;
}

namespace {

// Checked at the end: why the last picture was text, and tmux asked again where passthrough was
// off, since the user may have switched it on meanwhile.
bool PassthroughStillOff() {
    if (multiplexerState.textBecause != TextBecause::PassthroughOff) return false;
    MultiplexerPane pane;
    return !AskTmux(pane) || !pane.passthrough;
}

bool SeveralClientsStill() {
    return multiplexerState.textBecause == TextBecause::SeveralClients;
}

}  // namespace

void SayAtTheEndWhy(TextBecause because) {
    multiplexerState.textBecause = because;
    switch (because) {
        case TextBecause::PassthroughOff:
            SayAtTheEndIf(std::string(passthroughOffLine) + "\n" + passthroughLastingLine,
                          PassthroughStillOff);
            break;
        case TextBecause::SeveralClients:
            SayAtTheEndIf(severalClientsLine, SeveralClientsStill);
            break;
        case TextBecause::Nothing:
            break;
    }
}
