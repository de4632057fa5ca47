// Reading KRIVKA_DISPLAY.
#include "platform/screen/display_setting.h"

#include <cctype>
#include <string>

#include "platform/screen/window_display.h"
#include "platform/terminal/terminal.h"

namespace {

// Lowers only value, so word must already be in lower case.
bool SameWord(const char* value, const char* word) {
    for (; *value != '\0' && *word != '\0'; ++value, ++word) {
        if (std::tolower(static_cast<unsigned char>(*value)) != *word) return false;
    }
    // True only where both strings ended together: "kit" against "kitty" stops at '\0' and 't' and
    // gives false.
    return *value == *word;
}

struct Name {
    const char* text;
    DisplayKind kind;
};
// Read both ways: Named goes from word to display, DisplayWord from display to word.
const Name names[] = {{"kitty", DisplayKind::Kitty},     {"sixel", DisplayKind::Sixel},
                      {"braille", DisplayKind::Braille}, {"ascii", DisplayKind::Ascii},
                      {"window", DisplayKind::Window},   {"describe", DisplayKind::Describe}};

// Leaves kind unset where no word matches, so callers may read it only after true.
bool Named(const char* value, DisplayKind& kind) {
    for (const Name& name : names) {
        if (SameWord(value, name.text)) {
            kind = name.kind;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* DisplayWord(DisplayKind kind) {
    for (const Name& name : names) {
        if (name.kind == kind) return name.text;
    }
    return "plain";
}

// "auto" and an empty value are not in the table, so both give false, as an unset variable does.
bool DisplayNamed(DisplayKind& kind) {
    const char* value = Environment("KRIVKA_DISPLAY");
    return value != nullptr && Named(value, kind);
}

bool WindowDisplayNamed() {
    DisplayKind kind;
    std::string whyNot;
    // The order matters: kind holds a value only once DisplayNamed gave true, and the window
    // system is opened only where the window is named.
    return DisplayNamed(kind) && kind == DisplayKind::Window && OpenWindowSystem(whyNot);
}

bool WordsDisplayNamed() {
    DisplayKind kind;
    return DisplayNamed(kind) && kind == DisplayKind::Describe;
}

void ReadDisplaySetting() {
    const char* value = Environment("KRIVKA_DISPLAY");
    DisplayKind kind;
    if (value == nullptr || *value == '\0' || SameWord(value, "auto")) return;
    std::string line;
    std::string whyNot;
    // A match fills kind, which the window check below relies on.
    if (!Named(value, kind)) {
        line = std::string("krivka: KRIVKA_DISPLAY=") + value +
               " is not one of kitty, sixel, braille, ascii, describe, window, auto; "
               "choosing by the terminal";
    } else if (kind == DisplayKind::Window && !OpenWindowSystem(whyNot)) {
        line = std::string("krivka: KRIVKA_DISPLAY=") + value + ": " + whyNot +
               "; choosing by the terminal";
    }
    // Empty here means a known word and, for the window, that OpenWindowSystem succeeded.
    if (line.empty()) return;
    // Now, and again at the end, where the intro does not cover it.
    WriteErrorLine(line);
    SayAtTheEnd(line);
}
