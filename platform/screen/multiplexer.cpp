// Finding the multiplexer and asking tmux about the pane.
#include "platform/screen/multiplexer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/terminal/terminal.h"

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

bool ReadTmuxAnswer(const std::string& answer, TmuxPane& pane) {
    const std::vector<std::string> fields = Fields(answer);
    // The count must match the fields of paneFormat, which are read by position below.
    if (fields.size() != 8) return false;
    // Filled apart from pane, which stays as it was when a number cannot be read.
    TmuxPane read;
    read.passthrough = On(fields[0]);
    read.focusEvents = On(fields[1]);
    if (!Number(fields[2], read.left) || !Number(fields[3], read.top) ||
        !Number(fields[6], read.clients))
        return false;
    // tmux counts pane_top without the status line: 0 under a one-row line at the top becomes 1.
    read.top += StatusRowsAbove(fields[4], fields[5]);
    read.nested = fields[7].rfind("tmux", 0) == 0 || fields[7].rfind("screen", 0) == 0;
    pane = read;
    return true;
}

bool AskTmux(TmuxPane& pane) {
    // tmux finds its server and the pane from TMUX and TMUX_PANE itself.
    const char* const command[] = {"tmux", "display-message", "-p", paneFormat, nullptr};
    std::string answer;
    if (!Terminal().RunCommand(command, answer)) return false;
    return ReadTmuxAnswer(answer, pane);
}
