// The choice of display for this run: the setting, else what the terminal replies to its probe.
#include "platform/screen/display_choice.h"

#include "platform/screen/display_choice_state.h"
#include "platform/screen/display_probe.h"
#include "platform/screen/display_setting.h"
#include "platform/screen/multiplexer.h"
#include "platform/terminal/passthrough.h"
#include "platform/terminal/terminal.h"

DisplayChoice displayChoice;

namespace {

DisplayChoice& choice = displayChoice;

// A display named inside a multiplexer: wrapped for tmux even where it holds strings back (it then
// drops them whole) and for screen; inside one that cannot be talked through, a kitty picture,
// which such a multiplexer would take as a title, becomes text.
void ForcedThroughMultiplexer(ChosenDisplay& chosen) {
    if (chosen.kind != DisplayKind::Kitty && chosen.kind != DisplayKind::Sixel) return;
    const MultiplexerPassage& passage = FindPassage();
    chosen.passthrough = passage.passthrough;
    if (passage.passthrough != Passthrough::None) return;
    if (passage.multiplexer == Multiplexer::Tmux) {
        chosen.passthrough = Passthrough::Tmux;
        if (passage.asked && !passage.pane.passthrough) SayAtTheEndWhy(TextBecause::PassthroughOff);
    } else if (passage.multiplexer == Multiplexer::Other && chosen.kind == DisplayKind::Kitty) {
        chosen.kind = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    }
}

// Whether the terminal is to be probed at all, and what shows the graph where it is not: a named
// display (the window only where it may be chosen), plain text into a pipe, or text where the
// terminal cannot reply.
bool NeedsProbe(ChosenDisplay& chosen, bool windowMayBeChosen) {
    if (windowMayBeChosen && WindowDisplayNamed()) {
        chosen.kind = DisplayKind::Window;
        return false;
    }
    if (DisplayNamed(chosen.kind) && chosen.kind != DisplayKind::Window) {
        ForcedThroughMultiplexer(chosen);
        return false;
    }
    if (!OutputUsesEscapes()) {
        chosen.kind = DisplayKind::Plain;
        return false;
    }
    chosen.kind = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    // A program in the background that talks to the terminal is stopped by it; a terminal
    // that is not our input cannot reply.
    return InputIsTerminal() && (!Terminal().Abilities().jobControl || Terminal().InForeground());
}

// What the replies say, over the text display the terminal has anyway. Inside tmux the display
// is chosen by the pane, as it will be again for each picture: tmux's own Sixel where it draws
// it for the terminal attached, which keeps the picture on its screen like text and never shows
// a stand-in for it; else the terminal outside's picture through passthrough; else text. Where
// tmux cannot be asked, text: nothing tells what it would make of a picture.
void FromReplies(const ProbeReplies& replies, ChosenDisplay& chosen) {
    const MultiplexerPassage& passage = FindPassage();
    chosen.passthrough = passage.passthrough;
    chosen.reportedCellWidth = replies.cellWidth;
    chosen.reportedCellHeight = replies.cellHeight;
    if (replies.sixelLimit > 0) chosen.sixelLimit = replies.sixelLimit;
    DisplayKind outside = chosen.kind;
    if (replies.kitty) {
        outside = DisplayKind::Kitty;
    } else if (replies.sixel) {
        outside = DisplayKind::Sixel;
    }
    if (passage.multiplexer == Multiplexer::Screen && outside != chosen.kind) {
        chosen.byScreenWindow = true;
        chosen.textKind = chosen.kind;
        chosen.outsideColumns = replies.outsideColumns;
        chosen.outsideRows = replies.outsideRows;
    }
    if (passage.multiplexer != Multiplexer::Tmux) {
        chosen.kind = outside;
        return;
    }
    chosen.passthrough = Passthrough::None;
    if (!passage.asked) return;
    chosen.byPane = true;
    chosen.textKind = chosen.kind;
    chosen.outsideKind =
        replies.throughMultiplexer && outside != chosen.kind ? outside : DisplayKind::Plain;
    chosen.outsideClient = passage.pane.client;
    // Where nothing was passed on, the device attributes that came are tmux's own.
    chosen.multiplexerSixel = replies.throughMultiplexer ? replies.multiplexerSixel : replies.sixel;
    chosen.focusReportsRedraw = passage.pane.focusEvents;
    TextBecause because = TextBecause::Nothing;
    chosen = DisplayInPane(chosen, passage.pane, because);
    SayAtTheEndWhy(because);
}

ChosenDisplay DecideDisplay(bool windowMayBeChosen) {
    ChosenDisplay chosen;
    if (NeedsProbe(chosen, windowMayBeChosen)) {
        if (!Probing() && !ProbeOver()) {
            // Probed only now: on the graphics screen, where whatever a terminal makes of the
            // probes is cleared with it.
            EnterAlternateScreen();
            SendProbes();
        }
        FromReplies(AwaitProbeReplies(), chosen);
    }
    // Only tmux reports the pane's focus, where it passes strings on.
    if (chosen.passthrough == Passthrough::Tmux && !chosen.byPane)
        chosen.focusReportsRedraw = FindPassage().pane.focusEvents;
    return chosen;
}

}  // namespace

void StartDisplayProbe() {
    ChosenDisplay chosen;
    if (choice.chosen || Probing() || ProbeOver() || !NeedsProbe(chosen, true)) return;
    // Where the replies may not come while the user types, the terminal is probed at the first
    // graph.
    if (!Terminal().Abilities().repliesWhileTyping) return;
    // Before the intro screen, whose clearing takes whatever a terminal showed of the probes.
    SendProbes();
}

ChosenDisplay ChooseDisplay() {
    if (!choice.chosen) {
        choice.value = DecideDisplay(true);
        choice.chosen = true;
    }
    return choice.value;
}

ChosenDisplay ChooseTerminalDisplay() {
    choice.value = DecideDisplay(false);
    choice.chosen = true;
    return choice.value;
}
