// The key wait of the graph screen.
#include "platform/console/key_wait.h"

#include "platform/input/keyboard.h"
#include "platform/input/keyboard_state.h"
#include "platform/screen/display.h"
#include "platform/screen/window_display.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/terminal.h"

namespace {

// How long one look at the window waits before the terminal is looked at again.
constexpr int windowWaitMs = 10;

KeyboardState& keyboard = keyboardState;

// A key in the terminal, where the input is one, or a key or the close button in the window.
bool KeyInTerminalOrWindow() {
    if (InputIsTerminal()) {
        EnterRawMode();
        Key key;
        while (ReadEvent(key, 0)) {
            // Back from a stop, the window shows the graph still.
            if (key.kind == KeyKind::Reply || key.kind == KeyKind::Continued) continue;
            UnreadEvent(key);
            return true;
        }
    }
    switch (NextWindowEvent(windowWaitMs)) {
        case WindowEvent::Key:
        case WindowEvent::Close:
            keyboard.closedInWindow = true;
            return true;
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
    if (GraphInWindow()) return KeyInTerminalOrWindow();
    if (!InputIsTerminal()) return true;
    EnterRawMode();
    Key key;
    while (ReadEvent(key, 50)) {
        if (key.kind == KeyKind::Reply) {
            // The multiplexer may have drawn over the picture while the pane was out of view.
            if (key.sequence == focusInReply && RedrawsOnFocus()) {
                PresentScreenAgain();
                return false;
            }
            continue;
        }
        if (key.kind == KeyKind::Continued) {
            // Back from a stop, on a screen the shell may have written over.
            PresentScreenAgain();
            return false;
        }
        UnreadEvent(key);
        return true;
    }
    return false;
}

void ReadKey() {
    if (keyboard.closedInWindow) {
        keyboard.closedInWindow = false;
        return;
    }
    // Nobody presses a key in a pipe or a file: the graph was shown and the next line is the next
    // formula.
    if (!InputIsTerminal()) return;
    Key key;
    do {
        ReadEvent(key, -1);
    } while (key.kind == KeyKind::Reply || key.kind == KeyKind::Continued);
}
