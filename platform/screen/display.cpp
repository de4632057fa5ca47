// Showing a finished graphics screen on the display chosen for this run, and the display's part
// of opening and closing the graphics screen. A new display is one case in Picture.
#include <string>
#include <vector>

#include "platform/files/shown_text.h"
#include "platform/input/keyboard.h"
#include "platform/screen/chosen_display.h"
#include "platform/screen/display.h"
#include "platform/screen/display_choice.h"
#include "platform/screen/display_state.h"
#include "platform/screen/multiplexer.h"
#include "platform/terminal/escapes.h"
#ifdef KRIVKA_KITTY
#include "platform/pictures/kitty_picture.h"
#endif
#include "platform/pictures/screen_layers.h"
#include "platform/pictures/sixel_picture.h"
#include "platform/pictures/text_picture.h"
#include "platform/screen/window_display.h"
#include "platform/terminal/terminal.h"

DisplayState displayState;

namespace {

// How long a picture through tmux waits for tmux to draw the pane.
constexpr int multiplexerWaitMs = 500;

// A pipe gets the text picture at the size of a classic terminal.
constexpr int plainColumns = 80;
constexpr int plainRows = 24;

DisplayState& display = displayState;

WindowSize CurrentWindow() {
    WindowSize window;
    if (!Terminal().GetWindowSize(window) || window.columns <= 0 || window.rows <= 0) {
        window = WindowSize{plainColumns, plainRows, 0, 0};
    }
    return window;
}

TextStyle StyleOf(DisplayKind kind) {
    return kind == DisplayKind::Braille ? TextStyle::Braille : TextStyle::Ascii;
}

// How the pictures are wrapped for the multiplexer: only pixel pictures are, the text ones being
// the multiplexer's own.
Passthrough PictureWrapping() {
    const DisplayKind kind = display.chosen.kind;
    if (kind != DisplayKind::Kitty && kind != DisplayKind::Sixel) return Passthrough::None;
    return display.chosen.passthrough;
}

// A pixel picture, which is drawn from the cursor's home, as it reaches the terminal outside a
// multiplexer: wrapped, and from the pane's first cell in that terminal, which the multiplexer
// does not move the cursor to.
std::string ThroughMultiplexer(std::string picture) {
    const Passthrough passthrough = PictureWrapping();
    if (passthrough == Passthrough::None) return picture;
    const MultiplexerPane pane = PaneForPicture();
    const size_t home = picture.find(cursorHome);
    if (home != std::string::npos)
        picture.replace(home, cursorHome.size(), CursorTo(pane.top + 1, pane.left + 1));
    return Wrapped(passthrough, picture);
}

// The screen as this run's display shows it in the window, or, for a window of no size (a
// stream), once at the screen's own size. escapeString tells that the picture is an escape
// string, which an interrupt in the middle has to close.
std::string Picture(const FinishedScreen& screen, const WindowSize& window, CellSize cell,
                    bool& escapeString) {
    const bool inWindow = window.columns > 0 && window.rows > 0;
    escapeString = false;
    switch (display.chosen.kind) {
        case DisplayKind::Kitty: {
#ifdef KRIVKA_KITTY
            std::string out = KittyPicture(screen.layers(), window, cell.width, cell.height);
            if (inWindow && display.kittyShown) out = KittyDelete() + out;
            if (inWindow) display.kittyShown = true;
            escapeString = true;
            return inWindow ? ThroughMultiplexer(out) : out;
#else
            // A build without zlib has no kitty pictures; a terminal that shows them shows Sixel
            // too as a rule.
            [[fallthrough]];
#endif
        }
        case DisplayKind::Sixel: {
            escapeString = true;
            std::string out = SixelPicture(screen.layers(), window, cell.width, cell.height,
                                           display.chosen.sixelLimit);
            return inWindow ? ThroughMultiplexer(out) : out;
        }
        case DisplayKind::Braille:
        case DisplayKind::Ascii:
        case DisplayKind::Plain:
        case DisplayKind::Window:
            break;
    }
    const TextStyle style = StyleOf(display.chosen.kind);
    if (!inWindow) {
        return PlainText(MakeTextPicture(screen.lines, screen.texts, plainColumns, plainRows, style,
                                         &screen.drawn));
    }
    int columns = 0, rows = 0;
    FitTextPicture(screen.lines.width, screen.lines.height, window.columns, window.rows, cell.width,
                   cell.height, columns, rows);
    const TextPicture picture =
        MakeTextPicture(screen.lines, screen.texts, columns, rows, style, &screen.drawn);
    return TerminalText(picture, (window.columns - columns) / 2, (window.rows - rows) / 2,
                        window.columns, window.rows, OutputUsesColor());
}

// tmux drops a string to be passed on that comes while it has still to draw the pane anew (just
// after the switch to the alternate screen, say). It answers a status report as it reads it and
// draws the pane before it reads on, so the picture waits for that answer, at most
// multiplexerWaitMs. Keys typed meanwhile are kept for later.
void AwaitMultiplexer() {
    WriteOutput(statusReportQuery);
    FlushOutput();
    TerminalBackend& terminal = Terminal();
    const long long end = terminal.NowMs() + multiplexerWaitMs;
    std::vector<Key> kept;
    Key key;
    for (long long left = multiplexerWaitMs; left > 0; left = end - terminal.NowMs()) {
        if (!ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind == KeyKind::Reply && key.sequence == statusReportOk) break;
        kept.push_back(key);
        if (key.kind == KeyKind::EndOfInput) break;
    }
    for (auto k = kept.rbegin(); k != kept.rend(); ++k) UnreadEvent(*k);
}

void PresentOnTerminal(const FinishedScreen& screen) {
    const WindowSize window = CurrentWindow();
    // The whole screen black, as the text screen is, whatever the terminal's own background;
    // without colours the terminal's own.
    std::string out;
    if (OutputUsesColor()) out += resetOnBlack;
    out += clearScreen;
    const Passthrough wrapping = PictureWrapping();
    if (wrapping == Passthrough::Tmux) {
        WriteOutput(out);
        out.clear();
        AwaitMultiplexer();
    }
    bool escapeString = false;
    // Too small to read, only the black; the next resize shows the graph again.
    if (window.columns >= smallestGraphColumns && window.rows >= smallestGraphRows) {
        out += Picture(screen, window, PictureCellSize(display.chosen, window), escapeString);
    }
    if (escapeString) BeginEscapeString(wrapping);
    WriteOutput(out);
    FlushOutput();
    if (escapeString) EndEscapeString();
}

// Output that is no terminal gets the picture once, with no escape sequences unless a pixel
// display was asked for by name.
void PresentToStream(const FinishedScreen& screen) {
    bool escapeString = false;
    WriteOutput(Picture(screen, WindowSize{0, 0, 0, 0}, CellSize{0, 0}, escapeString));
    FlushOutput();
}

// The window's title: the formula, then the program.
std::string WindowTitle(const char* formula) {
    return ShowableUtf8(formula) + " - krivka";
}

}  // namespace

// What puts back, on every way out, what the graph changed beyond the multiplexer: the pane's
// focus reports, and the kitty picture, which the terminal outside would keep over whatever
// comes into the pane next.
std::string OutsideRestore() {
    std::string out;
#ifdef KRIVKA_KITTY
    const Passthrough wrapping = PictureWrapping();
    if (display.chosen.kind == DisplayKind::Kitty && wrapping != Passthrough::None)
        out = Wrapped(wrapping, KittyDelete());
#endif
    if (display.focusReports) out += focusReportsOff;
    return out;
}

void OpenDisplay(const char* title) {
    display.interactive = OutputUsesEscapes();
    display.chosen = ChooseDisplay();
    display.presented = false;
    display.kittyShown = false;
    if (display.chosen.kind == DisplayKind::Window) {
        // The terminal stays on its text screen, where the next formula is typed.
        display.inWindow = true;
        ShowGraphWindow(WindowTitle(title).c_str());
        return;
    }
    display.focusReports =
        PictureWrapping() != Passthrough::None && display.chosen.focusReportsRedraw;
    display.outOfView = false;
    if (display.interactive) {
        EnterAlternateScreen();
        EnterRawMode();
        if (display.focusReports) WriteOutput(focusReportsOn);
        SetOutsideRestore(OutsideRestore(), display.focusReports ? focusReportsOn : "");
    }
}

void PresentScreen(const FinishedScreen& screen) {
    if (display.inWindow) {
        if (!display.presented) PaintGraphWindow(screen.layers());
        display.presented = true;
        return;
    }
    if (!display.interactive) {
        if (!display.presented) PresentToStream(screen);
        display.presented = true;
        return;
    }
    const bool resized = Terminal().TakeResize();
    if (display.presented && !resized) return;
    PresentOnTerminal(screen);
    display.presented = true;
}

void PresentScreenAgain() {
    display.presented = false;
}

void CloseDisplay() {
    if (display.inWindow) {
        HideGraphWindow();
        display.inWindow = false;
        return;
    }
    if (!display.interactive) return;
    if (PictureWrapping() != Passthrough::None) {
        WriteOutput(OutsideRestore());
    } else {
#ifdef KRIVKA_KITTY
        if (display.kittyShown) WriteOutput(KittyDelete());
#endif
    }
    SetOutsideRestore("", "");
    LeaveAlternateScreen();
    FlushOutput();
}

bool BackIntoView(const std::string& reply) {
    if (!display.focusReports) return false;
    // The multiplexer tells the pane's focus at once when the reports are switched on: only a
    // focus that follows a loss of it brings the pane back.
    if (reply == focusOutReply) display.outOfView = true;
    if (reply != focusInReply || !display.outOfView) return false;
    display.outOfView = false;
    return true;
}

bool GraphInWindow() {
    return display.inWindow;
}
