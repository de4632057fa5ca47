// The key wait of the graph screen.
#include "platform/console/key_wait.h"

#include "platform/input/keyboard.h"
#include "platform/screen/display.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/terminal.h"

bool KeyPressed() {
    FlushOutput();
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
    // Nobody presses a key in a pipe or a file: the graph was shown and the next line is the next
    // formula.
    if (!InputIsTerminal()) return;
    Key key;
    do {
        ReadEvent(key, -1);
    } while (key.kind == KeyKind::Reply || key.kind == KeyKind::Continued);
}
