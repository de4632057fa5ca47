// The escape sequences that are built from parts: cursor moves, colours and the restore.
#include "platform/terminal/escapes.h"

namespace {

std::string CursorMove(int count, char direction) {
    // Nothing is sent for 0, because a terminal reads a parameter of 0 as 1 and would move the
    // cursor one cell.
    if (count <= 0) return {};
    return "\x1b[" + std::to_string(count) + direction;
}

}  // namespace

std::string CursorUp(int count) {
    return CursorMove(count, 'A');
}
std::string CursorDown(int count) {
    return CursorMove(count, 'B');
}
std::string CursorRight(int count) {
    return CursorMove(count, 'C');
}

std::string ColorOnBlack(int pcColor) {
    // The 0 comes first, as it would undo the black background set by 40. Colour 12 has bit 8 set
    // and 4 in its low bits, so 90 + 1 gives "\x1b[0;40;91m".
    return "\x1b[0;40;" + std::to_string(ForegroundCode(pcColor)) + "m";
}

std::string EnterAlternateScreenSequence() {
    std::string out(enterAlternateScreen);
    out += hideCursor;
    out += clearScreen;
    return out;
}

std::string LeaveAlternateScreenSequence() {
    std::string out(resetColors);
    out += showCursor;
    out += leaveAlternateScreen;
    return out;
}

std::string WithoutColors(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        // CSI, its parameters, its final byte; an SGR ends in m.
        if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            // The final byte is the first in 0x40..0x7e. In "\x1b[40mA" that is the m, and the
            // copy goes on at A. Another final byte, or none before the end, leaves at unmoved, so
            // the sequence is copied byte by byte.
            size_t end = at + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'm') {
                at = end + 1;
                continue;
            }
        }
        out += bytes[at++];
    }
    return out;
}

std::string RestoreSequence(std::string_view cancel, std::string_view outside,
                            bool onAlternateScreen, std::string_view textScreen,
                            bool outputUsesEscapes) {
    // The cancel must lead: inside an unfinished escape string, what follows would be taken as its
    // data.
    std::string out(cancel);
    out += outside;
    if (onAlternateScreen) out += LeaveAlternateScreenSequence();
    out += textScreen;
    if (outputUsesEscapes) {
        // Colours are reset before the erase, which fills with the current background.
        out += resetColors;
        out += showCursor;
        out += eraseBelow;
    }
    return out;
}

std::string ResumeSequence(std::string_view outside, bool onAlternateScreen) {
    std::string out;
    if (onAlternateScreen) {
        out += enterAlternateScreen;
        out += hideCursor;
    }
    out += outside;
    return out;
}
