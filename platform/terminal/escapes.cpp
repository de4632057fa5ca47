// The escape sequences that are built from parts: cursor moves, colours and the restore.
#include "platform/terminal/escapes.h"

namespace {

std::string CursorMove(int count, char direction) {
    // Terminals read a count of 0 as 1, so a move by nothing has to be no sequence at all.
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
    // The 0 comes first because it would clear the colours set before it. Colour 12 is 90 +
    // ansiOfPcColor[4] = 91, giving ESC[0;40;91m.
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

std::string RestoreSequence(std::string_view cancel, std::string_view outside,
                            bool onAlternateScreen, bool outputUsesEscapes) {
    // The cancel leads: inside an unfinished string the rest would be swallowed.
    std::string out(cancel);
    out += outside;
    if (onAlternateScreen) out += LeaveAlternateScreenSequence();
    if (outputUsesEscapes) {
        out += resetColors;
        out += showCursor;
        // Comes after the alternate screen is left, so it erases on the normal screen.
        out += eraseBelow;
    }
    return out;
}

// Does not clear the screen, unlike EnterAlternateScreenSequence.
std::string ResumeSequence(std::string_view outside, bool onAlternateScreen) {
    std::string out;
    if (onAlternateScreen) {
        out += enterAlternateScreen;
        out += hideCursor;
    }
    out += outside;
    return out;
}
