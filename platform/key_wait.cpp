// The key wait of the graph screen.
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

// Polls for a key and leaves it unread, or waits for one and drops it; terminal replies count as
// keys in neither.
bool KeyPressed() {
    PresentGraphIfDue();
    FlushOutput();
    if (!InputIsTerminal()) return true;
    EnterRawMode();
    Key key;
    while (ReadEvent(key, 50)) {
        if (key.kind == KeyKind::Reply) continue;
        // Polling must not use up the key, so it goes back for the next read.
        UnreadEvent(key);
        return true;
    }
    return false;
}

void ReadKey() {
    if (!InputIsTerminal()) {
        std::string line;
        ReadInputLine(line);
        return;
    }
    Key key;
    do {
        ReadEvent(key, -1);
    } while (key.kind == KeyKind::Reply);
}
