// The display for a picture in tmux's pane, and the cell size of a picture, from the chosen display
// and what tmux and the terminal tell.
#include "platform/screen/chosen_display.h"

CellSize PictureCellSize(const ChosenDisplay& chosen, const TerminalSize& terminal) {
    const bool reported = chosen.reportedCellWidth > 0 && chosen.reportedCellHeight > 0;
    // Beyond a multiplexer the terminal outside knows its cells best: tmux makes up a size where
    // it knows none.
    if (chosen.passthrough != Passthrough::None && reported)
        return CellSize{chosen.reportedCellWidth, chosen.reportedCellHeight};
    // The terminal's own pixel size is trusted only where it is plausible: many terminals report
    // 0.
    if (terminal.columns > 0 && terminal.rows > 0 && terminal.xPixels >= 2 * terminal.columns &&
        terminal.yPixels >= 4 * terminal.rows)
        return CellSize{terminal.xPixels / terminal.columns, terminal.yPixels / terminal.rows};
    if (reported) return CellSize{chosen.reportedCellWidth, chosen.reportedCellHeight};
    return CellSize{10, 20};
}

ChosenDisplay DisplayInPane(const ChosenDisplay& chosen, const MultiplexerPane& pane,
                            TextBecause& because) {
    because = TextBecause::Nothing;
    if (!chosen.byPane) return chosen;
    ChosenDisplay shown = chosen;
    shown.passthrough = Passthrough::None;
    shown.kind = chosen.textKind;
    // Inside another multiplexer nothing passes; several terminals may differ in what they show
    // and in their sizes.
    if (pane.nested || pane.clients < 1) return shown;
    if (pane.clients > 1) {
        because = TextBecause::SeveralClients;
        return shown;
    }
    if (chosen.multiplexerSixel && pane.drawsSixel) {
        shown.kind = DisplayKind::Sixel;
        return shown;
    }
    if (!pane.passthrough) {
        because = TextBecause::PassthroughOff;
        return shown;
    }
    // What the terminal outside answered holds for that terminal only.
    if (chosen.outsideKind == DisplayKind::Plain || pane.client != chosen.outsideClient)
        return shown;
    shown.kind = chosen.outsideKind;
    shown.passthrough = Passthrough::Tmux;
    return shown;
}

ChosenDisplay DisplayInScreenWindow(const ChosenDisplay& chosen, const TerminalSize& window) {
    if (!chosen.byScreenWindow) return chosen;
    const int rowsLess = chosen.outsideRows - window.rows;
    if (chosen.outsideColumns == window.columns && rowsLess >= 0 && rowsLess <= 1) return chosen;
    ChosenDisplay shown = chosen;
    shown.kind = chosen.textKind;
    shown.passthrough = Passthrough::None;
    return shown;
}
