// The choice of display for this run: the setting, else what the terminal answers.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/display_choice_state.h"
#include "platform/escapes.h"
#include "platform/keyboard.h"
#include "platform/pictures/picture_size.h"
#include "platform/system_terminal.h"
#include "platform/terminal.h"

DisplayChoice displayChoice;

namespace {

// How long the terminal may take to answer, counted from the queries; a terminal that answers
// device attributes (all of them do) ends the wait at once.
constexpr int probeTimeoutMs = 1000;

DisplayChoice& choice = displayChoice;

bool SameWord(const char* value, const char* word) {
    for (; *value != '\0' && *word != '\0'; ++value, ++word) {
        if (std::tolower(static_cast<unsigned char>(*value)) != *word) return false;
    }
    return *value == *word;
}

bool Named(const char* value, DisplayKind& kind) {
    struct Name {
        const char* text;
        DisplayKind kind;
    };
    const Name names[] = {{"kitty", DisplayKind::Kitty},
                          {"sixel", DisplayKind::Sixel},
                          {"braille", DisplayKind::Braille},
                          {"ascii", DisplayKind::Ascii}};
    for (const Name& name : names) {
        if (SameWord(value, name.text)) {
            kind = name.kind;
            return true;
        }
    }
    return false;
}

// Parameters of a reply like "[?63;1;2;4c", as whole numbers.
std::vector<int> ReplyParameters(const std::string& sequence, size_t from) {
    std::vector<int> values;
    int value = 0;
    bool any = false;
    for (size_t i = from; i < sequence.size(); ++i) {
        char c = sequence[i];
        if (c >= '0' && c <= '9') {
            if (value < 100000) value = value * 10 + (c - '0');
            any = true;
        } else {
            if (any) values.push_back(value);
            value = 0;
            any = false;
            if (c != ';') break;
        }
    }
    if (any) values.push_back(value);
    return values;
}

bool EndsWith(const std::string& text, char c) {
    return !text.empty() && text.back() == c;
}

void ReadProbeReply(const Key& key) {
    // Replies after the choice change nothing.
    if (!choice.asking) return;
    ProbeAnswers& answers = choice.answers;
    const std::string& s = key.sequence;
    if (s.rfind("_G", 0) == 0) {
        // Only a reply that comes before the device attributes counts.
        if (!answers.attributesSeen && s.find(";OK") != std::string::npos) answers.kitty = true;
    } else if (s.rfind("[?", 0) == 0 && EndsWith(s, 'c')) {
        std::vector<int> attributes = ReplyParameters(s, 2);
        for (size_t i = 1; i < attributes.size(); ++i) answers.sixel |= attributes[i] == 4;
        answers.attributesSeen = true;
        SetEndTask(nullptr);  // nothing more is owed
    } else if (s.rfind("[?2;0;", 0) == 0 && EndsWith(s, 'S')) {
        std::vector<int> geometry = ReplyParameters(s, 2);  // 2; 0; width; height
        if (geometry.size() == 4 && geometry[2] > 0 && geometry[3] > 0) {
            choice.sixelLimit = std::min(geometry[2], geometry[3]);
        }
    } else if (s.rfind("[6;", 0) == 0 && EndsWith(s, 't')) {
        std::vector<int> size = ReplyParameters(s, 1);  // 6; height; width
        if (size.size() == 3 && size[1] > 0 && size[2] > 0) {
            choice.replyCellHeight = size[1];
            choice.replyCellWidth = size[2];
        }
    }
}

// On the way out while answers are owed: they are taken in, so that none is left in the input
// for the shell, for no longer than the probe would have waited.
void TakeOwedAnswers() {
    TakeOwedReplies(choice.askedAt + probeTimeoutMs);
}

// Asks the terminal what it can show; the answers come in through ReadProbeReply.
void SendQueries() {
    EnterRawMode();
    // Device attributes last: every terminal answers them, after everything it answers before.
    WriteOutput(kittyGraphicsQuery);
    WriteOutput(cellSizeQuery);
    WriteOutput(sixelGeometryQuery);
    WriteOutput(deviceAttributesQuery);
    FlushOutput();
    ExpectLateReplies(true);
    ListenToReplies(ReadProbeReply);
    choice.answers = ProbeAnswers{};
    choice.asking = true;
    choice.askedAt = Terminal().NowMs();
    SetEndTask(TakeOwedAnswers);
}

// Waits for what is left of the time the terminal has to answer. Keys typed meanwhile are kept
// for later.
ProbeAnswers AwaitAnswers() {
    std::vector<Key> typed;
    TerminalBackend& terminal = Terminal();
    while (!choice.answers.attributesSeen) {
        long long left = choice.askedAt + probeTimeoutMs - terminal.NowMs();
        Key key;
        if (left <= 0 || !ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::Reply) continue;  // already taken in by ReadProbeReply
        typed.push_back(key);
        if (key.kind == KeyKind::EndOfInput) break;
    }
    for (auto key = typed.rbegin(); key != typed.rend(); ++key) UnreadEvent(*key);
    choice.asking = false;
    SetEndTask(nullptr);  // the wait is over
    return choice.answers;
}

// Whether the terminal is to be asked at all, and what shows the graph where it is not: a named
// display, plain text into a pipe, or text where the terminal cannot answer.
bool NeedsQueries(DisplayKind& kind) {
    const char* forced = Environment("KRIVKA_DISPLAY");
    if (forced != nullptr && Named(forced, kind)) return false;
    if (!OutputUsesEscapes()) {
        kind = DisplayKind::Plain;
        return false;
    }
    kind = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    // A program in the background that talks to the terminal is stopped by it; a terminal
    // that is not our input cannot answer.
    return InputIsTerminal() && Terminal().InForeground();
}

DisplayKind FromAnswers(const ProbeAnswers& answers, DisplayKind text) {
    if (answers.kitty) return DisplayKind::Kitty;
    if (answers.sixel) return DisplayKind::Sixel;
    return text;
}

DisplayKind DecideDisplay() {
    DisplayKind kind;
    if (!NeedsQueries(kind)) return kind;
    if (!choice.asking) {
        // Asked only now: on the graphics screen, where whatever a terminal makes of the queries
        // is cleared with it.
        EnterAlternateScreen();
        SendQueries();
    }
    return FromAnswers(AwaitAnswers(), kind);
}

}  // namespace

void WarnOfUnknownDisplaySetting() {
    const char* value = Environment("KRIVKA_DISPLAY");
    DisplayKind kind;
    if (value == nullptr || *value == '\0' || SameWord(value, "auto") || Named(value, kind)) return;
    WriteErrorLine(std::string("krivka: KRIVKA_DISPLAY=") + value +
                   " is not one of kitty, sixel, braille, ascii, auto; choosing by the terminal");
}

void StartDisplayProbe() {
    DisplayKind kind;
    if (choice.chosen || choice.asking || !NeedsQueries(kind)) return;
#ifdef _WIN32
    // The Windows console, as wine gives it in a terminal, let an answer that came while the
    // intro screen was shown through to the prompt as text; there the terminal is asked at the
    // first graph.
    if (&Terminal() == &SystemTerminal()) return;
#endif
    // Before the intro screen, whose clearing takes whatever a terminal showed of the queries.
    SendQueries();
}

DisplayKind ChooseDisplay() {
    if (!choice.chosen) {
        choice.kind = DecideDisplay();
        choice.chosen = true;
    }
    return choice.kind;
}

void CellSize(int& width, int& height) {
    WindowSize window;
    // The window's own pixel size is trusted only where it is plausible: many terminals report 0.
    if (Terminal().GetWindowSize(window) && window.columns > 0 && window.rows > 0 &&
        window.xPixels >= 2 * window.columns && window.yPixels >= 4 * window.rows) {
        width = window.xPixels / window.columns;
        height = window.yPixels / window.rows;
    } else if (choice.replyCellWidth > 0) {
        width = choice.replyCellWidth;
        height = choice.replyCellHeight;
    } else {
        width = 10;
        height = 20;
    }
}

int SixelSizeLimit() {
    return choice.sixelLimit > 0 ? choice.sixelLimit : sixelMaxSide;
}
