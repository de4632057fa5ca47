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

std::string OutsideRestore();

namespace {

// How long a picture through tmux waits for tmux to draw the pane.
constexpr int multiplexerWaitMs = 500;

// A pipe gets the text picture at the size of a classic terminal.
constexpr int plainColumns = 80;
constexpr int plainRows = 24;

DisplayState& display = displayState;

TerminalSize CurrentTerminalSize() {
    TerminalSize terminal;
    if (!Terminal().GetTerminalSize(terminal) || terminal.columns <= 0 || terminal.rows <= 0) {
        terminal = TerminalSize{plainColumns, plainRows, 0, 0};
    }
    return terminal;
}

TextStyle StyleOf(DisplayKind kind) {
    return kind == DisplayKind::Braille ? TextStyle::Braille : TextStyle::Ascii;
}

// How the pictures are wrapped for the multiplexer: only pixel pictures are, the text ones being
// the multiplexer's own.
Passthrough PictureWrapping() {
    const DisplayKind kind = display.shown.kind;
    if (kind != DisplayKind::Kitty && kind != DisplayKind::Sixel) return Passthrough::None;
    return display.shown.passthrough;
}

// A pixel picture, which is drawn from the cursor's home, as it reaches the terminal outside a
// multiplexer: wrapped, and from the pane's first cell in that terminal, which the multiplexer
// does not move the cursor to.
std::string ThroughMultiplexer(std::string picture) {
    const Passthrough passthrough = PictureWrapping();
    if (passthrough == Passthrough::None) return picture;
    const MultiplexerPane& pane = display.pane;
    const size_t home = picture.find(cursorHome);
    if (home != std::string::npos)
        picture.replace(home, cursorHome.size(), CursorTo(pane.top + 1, pane.left + 1));
    return Wrapped(passthrough, picture);
}

#ifdef KRIVKA_KITTY
// The id of the next kitty picture written to a file. The pictures of one file, and as a rule
// those of files written apart, differ, so that each stays where a terminal shows it: the
// first is numbered from the clock, the others follow it.
uint32_t NextFileImageId() {
    if (display.fileImageId == 0) {
        display.fileImageId = static_cast<uint32_t>(Terminal().NowMs() % 2000000000) * 2;
    }
    return ++display.fileImageId;
}
#endif

// The screen as this run's display shows it on the terminal, or, for a terminal of no size (a
// stream), once at the screen's own size. escapeString tells that the picture is an escape
// string, which an interrupt in the middle has to close.
std::string Picture(const FinishedScreen& screen, const TerminalSize& terminal, CellSize cell,
                    bool& escapeString) {
    const bool onTerminal = terminal.columns > 0 && terminal.rows > 0;
    escapeString = false;
    switch (display.shown.kind) {
        case DisplayKind::Kitty: {
#ifdef KRIVKA_KITTY
            std::string out = KittyPicture(screen.layers(), terminal, cell.width, cell.height,
                                           onTerminal ? 1 : NextFileImageId());
            if (onTerminal && display.kittyShown) out = KittyDelete() + out;
            if (onTerminal) display.kittyShown = true;
            escapeString = true;
            return onTerminal ? ThroughMultiplexer(out) : out;
#else
            // A build without zlib has no kitty pictures; a terminal that shows them shows Sixel
            // too as a rule.
            [[fallthrough]];
#endif
        }
        case DisplayKind::Sixel: {
            escapeString = true;
            // Drawn again by tmux itself, where it is not passed on.
            const bool byTmux =
                display.shown.byPane && display.shown.passthrough == Passthrough::None;
            std::string out = SixelPicture(screen.layers(), terminal, cell.width, cell.height,
                                           display.shown.sixelLimit,
                                           byTmux ? SixelRegisters::All : SixelRegisters::Used);
            return onTerminal ? ThroughMultiplexer(out) : out;
        }
        case DisplayKind::Braille:
        case DisplayKind::Ascii:
        case DisplayKind::Plain:
        case DisplayKind::Window:
        case DisplayKind::Describe:
            break;
    }
    const TextStyle style = StyleOf(display.shown.kind);
    if (!onTerminal) {
        return PlainText(MakeTextPicture(screen.lines, screen.texts, plainColumns, plainRows, style,
                                         &screen.drawn));
    }
    int columns = 0, rows = 0;
    FitTextPicture(screen.lines.width, screen.lines.height, terminal.columns, terminal.rows,
                   cell.width, cell.height, columns, rows);
    const TextPicture picture =
        MakeTextPicture(screen.lines, screen.texts, columns, rows, style, &screen.drawn);
    return TerminalText(picture, (terminal.columns - columns) / 2, (terminal.rows - rows) / 2,
                        terminal.columns, terminal.rows, OutputUsesColor());
}

// tmux drops a string to be passed on that comes while it has still to draw the pane anew (just
// after the switch to the alternate screen, say). It replies to a status report as it reads it and
// draws the pane before it reads on, so the picture waits for that reply, at most
// multiplexerWaitMs. A key meanwhile is not held behind the picture: it is kept for the key wait,
// which closes the graph, and false says that the picture is not to come. The focus reports that
// come meanwhile only tell whether the pane is in view: the picture is on its way.
bool AwaitMultiplexer() {
    WriteOutput(statusReportProbe);
    FlushOutput();
    TerminalBackend& terminal = Terminal();
    const long long end = terminal.NowMs() + multiplexerWaitMs;
    Key key;
    for (long long left = multiplexerWaitMs; left > 0; left = end - terminal.NowMs()) {
        if (!ReadEvent(key, static_cast<int>(left))) break;
        if (key.kind != KeyKind::Reply) {
            UnreadEvent(key);
            return false;
        }
        if (key.sequence == statusReportOk) break;
        BackIntoView(key.sequence);
    }
    return true;
}

// The display of the next picture, which may differ from the last one's: a kitty picture shown
// outside that the next picture does not replace is deleted there, and what the way out puts
// back follows.
void ShowNext(const ChosenDisplay& next) {
    const Passthrough wrapping = PictureWrapping();
    const bool kittyOutside =
        display.shown.kind == DisplayKind::Kitty && wrapping != Passthrough::None;
    display.shown = next;
#ifdef KRIVKA_KITTY
    if (kittyOutside && display.kittyShown &&
        (display.shown.kind != DisplayKind::Kitty || PictureWrapping() == Passthrough::None)) {
        WriteOutput(Wrapped(wrapping, KittyDelete()));
        display.kittyShown = false;
    }
#else
    (void)kittyOutside;
#endif
    if (display.interactive)
        SetOutsideRestore(OutsideRestore(), display.focusReports ? focusReportsOn : "");
}

// Inside tmux, for each picture (at most once for a burst of redraws, which gives one): where
// the pane lies now and what may be shown in it, the display chosen again from that.
void AskPaneAfresh() {
    if (!display.chosen.byPane) return;
    display.pane = PaneForPicture();
    TextBecause because = TextBecause::Nothing;
    const ChosenDisplay next = DisplayInPane(display.chosen, display.pane, because);
    SayAtTheEndWhy(because);
    ShowNext(next);
}

void PresentOnTerminal(const FinishedScreen& screen) {
    if (!display.paneFresh) AskPaneAfresh();
    display.paneFresh = false;
    const TerminalSize terminal = CurrentTerminalSize();
    // In GNU screen by the size of its window, for each picture.
    if (display.chosen.byScreenWindow) ShowNext(DisplayInScreenWindow(display.chosen, terminal));
    // The whole screen black, as the text screen is, whatever the terminal's own background;
    // without colours the terminal's own.
    std::string out;
    if (OutputUsesColor()) out += resetOnBlack;
    out += clearScreen;
    const Passthrough wrapping = PictureWrapping();
    if (wrapping == Passthrough::Tmux) {
        WriteOutput(out);
        out.clear();
        if (!AwaitMultiplexer()) return;
    }
    bool escapeString = false;
    // Too small to read, only the black; the next resize shows the graph again.
    if (terminal.columns >= smallestGraphColumns && terminal.rows >= smallestGraphRows) {
        out += Picture(screen, terminal, PictureCellSize(display.shown, terminal), escapeString);
    }
    if (escapeString) BeginEscapeString(wrapping);
    WriteOutput(out);
    FlushOutput();
    if (escapeString) EndEscapeString();
}

// Output that is no terminal gets the picture once, with no escape sequences unless a pixel
// display was asked for by name. A file is no screen: a pixel picture goes where the cursor is,
// between the lines of the dialogue, and a line end after it, so that a terminal shown the file
// shows the graphs one under another below what was there.
void PresentToStream(const FinishedScreen& screen) {
    bool escapeString = false;
    std::string out = Picture(screen, TerminalSize{0, 0, 0, 0}, CellSize{0, 0}, escapeString);
    if (escapeString) out += '\n';
    WriteOutput(out);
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
    if (display.shown.kind == DisplayKind::Kitty && wrapping != Passthrough::None)
        out = Wrapped(wrapping, KittyDelete());
#endif
    if (display.focusReports) out += focusReportsOff;
    return out;
}

namespace {

// The terminal's part of opening the graphics screen: the alternate screen in raw mode.
void OpenOnTerminal() {
    // The first picture's pane is asked here, where it decides on the focus reports too.
    AskPaneAfresh();
    display.paneFresh = true;
    display.focusReports =
        PictureWrapping() != Passthrough::None && display.shown.focusReportsRedraw;
    display.outOfView = false;
    if (display.interactive) {
        EnterAlternateScreen();
        EnterRawMode();
        if (display.focusReports) WriteOutput(focusReportsOn);
        SetOutsideRestore(OutsideRestore(), display.focusReports ? focusReportsOn : "");
    }
}

// The window is lost: said once, now and again at the end, and from now on the terminal shows
// the graphs, this one too.
void LeaveLostWindow() {
    display.inWindow = false;
    LeaveStopsToProgram(false);
    const std::string line =
        "krivka: the window is lost: " + WhyWindowLost() + "; the graphs are shown in the terminal";
    WriteErrorLine(line);
    SayAtTheEnd(line);
    display.chosen = ChooseTerminalDisplay();
    display.shown = display.chosen;
    display.pane = FindPassage().pane;
    display.presented = false;
    display.kittyShown = false;
    OpenOnTerminal();
}

}  // namespace

void OpenDisplay(const char* title) {
    display.interactive = OutputUsesEscapes();
    display.chosen = ChooseDisplay();
    display.shown = display.chosen;
    display.pane = FindPassage().pane;
    display.presented = false;
    display.kittyShown = false;
    // The words go to the normal screen after the formula, as a transcript goes on.
    if (display.chosen.kind == DisplayKind::Describe) return;
    if (display.chosen.kind == DisplayKind::Window) {
        // The terminal stays on its text screen, where the next formula is typed.
        display.title = WindowTitle(title);
        if (ShowGraphWindow(display.title.c_str())) {
            display.inWindow = true;
            LeaveStopsToProgram(true);
            return;
        }
        LeaveLostWindow();
        return;
    }
    OpenOnTerminal();
}

void PresentScreen(const FinishedScreen& screen) {
    if (display.inWindow) {
        if (display.presented || PaintGraphWindow(screen.layers())) {
            display.presented = true;
            return;
        }
        LeaveLostWindow();
    }
    if (display.chosen.kind == DisplayKind::Describe) {
        // Once, in reading order: a resize leaves what was read where it is.
        if (!display.presented) {
            for (const std::string& line : screen.words) {
                WriteOutput(line);
                WriteOutput(display.interactive ? "\r\n" : "\n");
            }
            FlushOutput();
        }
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
        LeaveStopsToProgram(false);
        HideGraphWindow();
        display.inWindow = false;
        return;
    }
    if (!display.interactive || display.chosen.kind == DisplayKind::Describe) return;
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

void GraphFromLostWindow() {
    if (display.inWindow) LeaveLostWindow();
}

bool StopWithTheWindow() {
    if (!display.inWindow) return false;
    const int signal = Terminal().TakeStop();
    if (signal == 0) return false;
    // Hidden as the terminal's pictures are taken away, and shown again after the continue.
    HideGraphWindow();
    Terminal().Stop(signal);
    display.presented = false;
    if (!ShowGraphWindow(display.title.c_str())) LeaveLostWindow();
    return true;
}

bool GraphToldInWords() {
    return display.chosen.kind == DisplayKind::Describe;
}
