// The escape sequences the program writes to the terminal, each named once.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// --- Screen and cursor -------------------------------------------------------------------------

inline constexpr std::string_view enterAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view leaveAlternateScreen = "\x1b[?1049l";
inline constexpr std::string_view hideCursor = "\x1b[?25l";
inline constexpr std::string_view showCursor = "\x1b[?25h";
inline constexpr std::string_view cursorHome = "\x1b[H";
inline constexpr std::string_view eraseToLineEnd = "\x1b[K";
inline constexpr std::string_view eraseBelow = "\x1b[J";   // from the cursor to the screen's end
inline constexpr std::string_view eraseAbove = "\x1b[1J";  // from the screen's start to the cursor
inline constexpr std::string_view eraseLine = "\x1b[2K";
inline constexpr std::string_view cursorDownOne = "\x1b[B";

// The cursor at row and column, both counted from 1.
inline void AppendCursorTo(std::string& out, int row, int column) {
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
    out += move;
}
inline std::string CursorTo(int row, int column) {
    std::string out;
    AppendCursorTo(out, row, column);
    return out;
}
// count cells up, down or right; nothing for 0.
std::string CursorUp(int count);
std::string CursorDown(int count);
std::string CursorRight(int count);

// --- Colours -----------------------------------------------------------------------------------

inline constexpr std::string_view resetColors = "\x1b[0m";
inline constexpr std::string_view blackBackground = "\x1b[40m";
inline constexpr std::string_view resetOnBlack = "\x1b[0;40m";

// The program's colour numbers are those of the PC palette (0 black, 1 blue, ... 7 light grey,
// 8..15 their bright forms), whose order differs from ANSI's in red and blue. The SGR code of
// the foreground: 30..37, bright 90..97.
inline constexpr int ansiOfPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ForegroundCode(int pcColor) {
    return (pcColor & 8 ? 90 : 30) + ansiOfPcColor[pcColor & 7];
}
// Only the foreground, the rest as it is.
inline void AppendForeground(std::string& out, int pcColor) {
    char sgr[16];
    std::snprintf(sgr, sizeof sgr, "\x1b[%dm", ForegroundCode(pcColor));
    out += sgr;
}
// The foreground on black, every other attribute reset.
std::string ColorOnBlack(int pcColor);

// The cursor home and the whole screen erased, in the background colour set before. tmux and
// VTE keep what the screen showed in their scrollback first, as they do for an erase from the
// home position down.
inline constexpr std::string_view clearScreen = "\x1b[H\x1b[2J";
// The same erase in place, kept from the scrollback: above and below the second cell, then the
// cursor home.
inline constexpr std::string_view clearScreenInPlace = "\x1b[1;2H\x1b[1J\x1b[J\x1b[H";
// The text as the bytes drew it, in the terminal's own colours: every colour and attribute
// left out.
std::string WithoutColors(std::string_view bytes);

// --- Escape strings: pictures and their end ----------------------------------------------------

inline constexpr std::string_view stringTerminator = "\x1b\\";
// CAN ends an escape string cut off in the middle.
inline constexpr std::string_view cancelCharacter = "\x18";
// The cancel, with the terminator after it that closes the string for terminals that wait for
// one.
inline constexpr std::string_view cancelEscapeString = "\x18\x1b\\";
// A Sixel picture: pixel aspect 1:1 from the raster attributes, register 0 fills the
// background (P2=0).
inline constexpr std::string_view sixelBegin = "\x1bP0;0;0q";
inline constexpr std::string_view sixelEnd = stringTerminator;
// A kitty graphics command: its keys, ';', the payload, then the string terminator.
inline constexpr std::string_view kittyCommandBegin = "\x1b_G";
inline constexpr std::string_view kittyCommandEnd = stringTerminator;

// --- The probes the display choice sends -------------------------------------------------------

inline constexpr std::string_view kittyGraphicsProbe = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view cellSizeProbe = "\x1b[16t";           // cell size in pixels
inline constexpr std::string_view sixelGeometryProbe = "\x1b[?2;4;0S";  // largest Sixel picture
inline constexpr std::string_view deviceAttributesProbe = "\x1b[c";     // replied to by all
// Replied to by every terminal with statusReportOk; through a multiplexer it comes after all the
// other replies of the terminal outside.
inline constexpr std::string_view statusReportProbe = "\x1b[5n";
inline constexpr std::string_view statusReportOk = "[0n";  // the reply, after its ESC
// The terminal's size in cells, as the cursor's place in its last cell, the cursor put back after:
// GNU screen tells the size of its window alone, which is smaller where it is split.
inline constexpr std::string_view terminalSizeProbe =
    "\x1b"
    "7\x1b[9999;9999H\x1b[6n\x1b"
    "8";

// --- Multiplexers --------------------------------------------------------------------------------

// What follows goes on to the terminal outside: tmux's passthrough (every ESC inside doubled)
// and GNU screen's string, each ended by the string terminator.
inline constexpr std::string_view tmuxPassthroughBegin = "\x1bPtmux;";
inline constexpr std::string_view screenPassthroughBegin = "\x1bP";
// ESC, which tmux's passthrough doubles inside its string, and the string terminator as it
// stands there, its ESC doubled.
inline constexpr char escapeCharacter = '\x1b';
inline constexpr std::string_view tmuxInnerStringTerminator = "\x1b\x1b\\";
// The multiplexer reports the pane's focus changes: ESC [ I when it comes into view, ESC [ O
// when it goes out of it.
inline constexpr std::string_view focusReportsOn = "\x1b[?1004h";
inline constexpr std::string_view focusReportsOff = "\x1b[?1004l";
inline constexpr std::string_view focusInReply = "[I";
inline constexpr std::string_view focusOutReply = "[O";

// --- The terminal as the program found it ------------------------------------------------------

// What puts the terminal back: an unfinished escape string ended (its cancel given, as it is
// wrapped for a multiplexer), what the program changed outside (outside: the terminal beyond a
// multiplexer, focus reports), the alternate screen left
// with colours and cursor restored, the text screen put in the terminal's own colours
// (textScreen: drawn again, or its rows erased), and (where the output takes escapes at all)
// colours reset, the cursor shown and the screen erased below the cursor in those colours, so
// that the shell goes on on a clean area just below the last line the program wrote. The
// signal handlers write what this gave last; the normal way out writes it directly.
std::string RestoreSequence(std::string_view cancel, std::string_view outside,
                            bool onAlternateScreen, std::string_view textScreen,
                            bool outputUsesEscapes);
// What takes the terminal again after a stop: the alternate screen where the graph was shown,
// cursor hidden, and what the program had changed outside. The rest of a picture that was being
// written when the stop came is not written; the graph is then drawn afresh.
std::string ResumeSequence(std::string_view outside, bool onAlternateScreen);
// Back from the alternate screen.
std::string LeaveAlternateScreenSequence();
// To the alternate screen, cursor hidden, cleared.
std::string EnterAlternateScreenSequence();
