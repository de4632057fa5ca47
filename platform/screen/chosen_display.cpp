// The cell size of a picture, from the chosen display and the terminal's size.
#include "platform/screen/chosen_display.h"

CellSize PictureCellSize(const ChosenDisplay& chosen, const WindowSize& terminal) {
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
