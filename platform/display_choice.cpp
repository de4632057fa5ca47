// The choice of display for this run: the setting, else what the terminal answers.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/escapes.h"
#include "platform/keyboard.h"
#include "platform/pictures/picture_size.h"
#include "platform/run_state.h"
#include "platform/terminal.h"

namespace {

// How long the terminal may take to answer; a terminal that answers device attributes (all of
// them do) ends the wait at once.
constexpr int probeTimeoutMs = 1000;

DisplayChoice& choice = runState.choice;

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

struct ProbeAnswers {
    bool kitty = false;
    bool sixel = false;
    bool attributesSeen = false;
};

void ReadProbeReply(const Key& key, ProbeAnswers& answers) {
    const std::string& s = key.sequence;
    if (s.rfind("_G", 0) == 0) {
        // Only a reply that comes before the device attributes counts.
        if (!answers.attributesSeen && s.find(";OK") != std::string::npos) answers.kitty = true;
    } else if (s.rfind("[?", 0) == 0 && EndsWith(s, 'c')) {
        std::vector<int> attributes = ReplyParameters(s, 2);
        for (size_t i = 1; i < attributes.size(); ++i) answers.sixel |= attributes[i] == 4;
        answers.attributesSeen = true;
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

// Asks the terminal what it can show. Keys typed meanwhile are kept for later.
ProbeAnswers AskTerminal() {
    EnterAlternateScreen();
    EnterRawMode();
    // Device attributes last: every terminal answers them, after everything it answers before.
    WriteOutput(kittyGraphicsQuery);
    WriteOutput(cellSizeQuery);
    WriteOutput(sixelGeometryQuery);
    WriteOutput(deviceAttributesQuery);
    FlushOutput();
    ExpectLateReplies(true);
    ProbeAnswers answers;
    std::vector<Key> typed;
    TerminalBackend& terminal = Terminal();
    const long long start = terminal.NowMs();
    for (;;) {
        long long left = start + probeTimeoutMs - terminal.NowMs();
        Key key;
        if (left <= 0 || !ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::Reply) {
            ReadProbeReply(key, answers);
            if (answers.attributesSeen) break;
        } else {
            typed.push_back(key);
            if (key.kind == KeyKind::EndOfInput) break;
        }
    }
    for (auto key = typed.rbegin(); key != typed.rend(); ++key) UnreadEvent(*key);
    return answers;
}

DisplayKind DecideDisplay() {
    const char* forced = Environment("KRIVKA_DISPLAY");
    DisplayKind kind;
    if (forced != nullptr && Named(forced, kind)) return kind;
    if (!OutputUsesEscapes()) return DisplayKind::Plain;
    DisplayKind text = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    // A program in the background that talks to the terminal is stopped by it; a terminal
    // that is not our input cannot answer.
    if (!InputIsTerminal() || !Terminal().InForeground()) return text;
    ProbeAnswers answers = AskTerminal();
    if (answers.kitty) return DisplayKind::Kitty;
    if (answers.sixel) return DisplayKind::Sixel;
    return text;
}

}  // namespace

void WarnOfUnknownDisplaySetting() {
    const char* value = Environment("KRIVKA_DISPLAY");
    DisplayKind kind;
    if (value == nullptr || *value == '\0' || SameWord(value, "auto") || Named(value, kind)) return;
    WriteErrorLine(std::string("krivka: KRIVKA_DISPLAY=") + value +
                   " is not one of kitty, sixel, braille, ascii, auto; choosing by the terminal");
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
