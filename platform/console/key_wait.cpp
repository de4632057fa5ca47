// The key wait of the graph screen.
#include "platform/console/key_wait.h"

#include "platform/input/keyboard.h"
#include "platform/screen/display.h"
#include "platform/screen/window_display.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/terminal.h"

namespace {

// How long the key reader waits on the terminal before it looks at the window again; also the
// longest a stop left to the program (Ctrl-Z with the graph in the window) waits to be taken,
// since the key wait looks for it each time it looks at the window, and the stop's signal cuts
// the wait on the terminal short.
constexpr int windowPollMs = 10;
// How long the key wait reads before the graph's loop looks at the screen again (a resize, a
// redraw due): also how long the terminal must stay quiet for a burst of focus reports to end.
constexpr int quietMs = 50;

// The window's events as the key reader takes them beside the terminal's keys: a key or the
// close button as a key, which closes the graph; a change of size or an uncovering, a stop and
// its continue, and the window's loss (the terminal then takes the graph) as a return from a
// stop, after which the graph is shown again.
bool TakeWindowEvent(Key& key) {
    if (!GraphInWindow()) return false;
    if (StopWithTheWindow()) {
        key = Key{};
        key.kind = KeyKind::Continued;
        return true;
    }
    switch (NextWindowEvent(0)) {
        case WindowEvent::Key:
        case WindowEvent::Close:
            key = Key{};
            key.kind = KeyKind::OtherKey;
            return true;
        case WindowEvent::Lost:
            // The terminal alone from now on, also for what the terminal's display waits for.
            SetEventSource(nullptr);
            GraphFromLostWindow();
            [[fallthrough]];
        case WindowEvent::Repaint:
            key = Key{};
            key.kind = KeyKind::Continued;
            return true;
        case WindowEvent::Nothing:
            break;
    }
    return false;
}

const EventSource windowEvents{TakeWindowEvent, windowPollMs};

// Input that is no terminal holds the next formulas, not keys: only the window is looked at.
bool KeyInWindowAlone() {
    if (StopWithTheWindow()) {
        PresentScreenAgain();
        return false;
    }
    switch (NextWindowEvent(windowPollMs)) {
        case WindowEvent::Key:
        case WindowEvent::Close:
            return true;
        case WindowEvent::Lost:
            GraphFromLostWindow();
            [[fallthrough]];
        case WindowEvent::Repaint:
            PresentScreenAgain();
            return false;
        case WindowEvent::Nothing:
            break;
    }
    return false;
}

}  // namespace

bool KeyPressed() {
    FlushOutput();
    // A graph in the window waits for a key also where the input is no terminal: nobody would
    // see it otherwise.
    if (GraphInWindow() && !InputIsTerminal()) return KeyInWindowAlone();
    if (!InputIsTerminal()) return true;
    SetEventSource(GraphInWindow() ? &windowEvents : nullptr);
    EnterRawMode();
    Key key;
    // The multiplexer may have drawn over the picture while the pane was out of view. A burst of
    // focus reports (windows switched fast, a window manager's storm) gives one redraw, once no
    // report came for a while, and none where the pane ends out of view; a key in the burst
    // closes the graph at once.
    bool redrawDue = false;
    while (ReadEvent(key, quietMs)) {
        if (key.kind == KeyKind::Reply) {
            if (BackIntoView(key.sequence)) {
                redrawDue = true;
            } else if (key.sequence == focusOutReply) {
                redrawDue = false;
            }
            continue;
        }
        if (key.kind == KeyKind::Continued) {
            // Back from a stop, on a screen the shell may have written over.
            PresentScreenAgain();
            return false;
        }
        if (key.kind == KeyKind::Resized) {
            // Shown again at the terminal's new size; a graph in the window keeps its own.
            if (GraphInWindow()) continue;
            PresentScreenAgain();
            return false;
        }
        UnreadEvent(key);
        return true;
    }
    if (redrawDue) PresentScreenAgain();
    return false;
}

void ReadKey() {
    // Nobody presses a key in a pipe or a file: the graph was shown and the next line is the next
    // formula.
    if (!InputIsTerminal()) return;
    Key key;
    do {
        ReadEvent(key, -1);
    } while (key.kind == KeyKind::Reply || key.kind == KeyKind::Continued ||
             key.kind == KeyKind::Resized);
    // The prompt that follows reads the terminal alone.
    SetEventSource(nullptr);
}
