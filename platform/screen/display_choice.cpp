// The choice of display for this run: the setting, else what the terminal replies to its probe.
#include "platform/screen/display_choice.h"

#include <string>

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

// Why a text display: the reason, and the locale that picks braille or ASCII.
void TextBecauseOf(const char* reason) {
    choice.why = std::string(reason) +
                 (LocaleIsUtf8() ? ", and the locale is UTF-8" : ", and the locale is not UTF-8");
}

// Why the picture the replies name, where they came from.
const char* PictureBecause(DisplayKind kind, bool fromTheMultiplexer) {
    if (kind == DisplayKind::Kitty) return "the terminal replied OK to the kitty graphics probe";
    return fromTheMultiplexer ? "the multiplexer takes Sixel pictures itself (4 among its device "
                                "attributes)"
                              : "the terminal takes Sixel pictures (4 among its device attributes)";
}

// Why text where the replies name no picture.
const char* NoPictureBecause(const ProbeReplies& replies) {
    return replies.attributesSeen || replies.multiplexerAttributesSeen
               ? "no pixel display among the replies"
               : "no reply within a second";
}

// Whether the terminal is to be probed at all, and what shows the graph where it is not: a named
// display (the window only where it may be chosen), plain text into a pipe, or text where the
// terminal cannot reply.
bool NeedsProbe(ChosenDisplay& chosen, bool windowMayBeChosen) {
    if (windowMayBeChosen && WindowDisplayNamed()) {
        chosen.kind = DisplayKind::Window;
        choice.why = "KRIVKA_DISPLAY names it";
        return false;
    }
    if (DisplayNamed(chosen.kind) && chosen.kind != DisplayKind::Window) {
        const DisplayKind named = chosen.kind;
        ForcedThroughMultiplexer(chosen);
        choice.why = chosen.kind == named ? "KRIVKA_DISPLAY names it"
                                          : "KRIVKA_DISPLAY names kitty, whose picture this "
                                            "multiplexer would take as a title: text instead";
        return false;
    }
    if (!OutputUsesEscapes()) {
        chosen.kind = DisplayKind::Plain;
        choice.why = "the output is no terminal that takes escape sequences";
        return false;
    }
    chosen.kind = LocaleIsUtf8() ? DisplayKind::Braille : DisplayKind::Ascii;
    // A program in the background that talks to the terminal is stopped by it; a terminal
    // that is not our input cannot reply.
    const bool probed =
        InputIsTerminal() && (!Terminal().Abilities().jobControl || Terminal().InForeground());
    if (!probed)
        TextBecauseOf(InputIsTerminal()
                          ? "the program runs in the background, where the terminal is not probed"
                          : "the input is no terminal, which could reply to probes");
    return probed;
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
        // Where nothing passed the multiplexer, the device attributes that came are its own.
        const bool itself = passage.multiplexer != Multiplexer::None && !replies.throughMultiplexer;
        if (outside != chosen.kind)
            choice.why = PictureBecause(outside, itself);
        else
            TextBecauseOf(itself ? "the probes cannot pass this multiplexer, so only it was probed"
                                 : NoPictureBecause(replies));
        chosen.kind = outside;
        return;
    }
    chosen.passthrough = Passthrough::None;
    if (!passage.asked) {
        TextBecauseOf(
            "tmux could not be asked about the pane, and nothing tells what it would "
            "make of a picture");
        return;
    }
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
    if (chosen.passthrough == Passthrough::Tmux) {
        choice.why = std::string(PictureBecause(chosen.kind, false)) + ", passed on through tmux";
    } else if (chosen.kind == DisplayKind::Sixel) {
        choice.why = "tmux draws Sixel pictures itself for the terminal attached";
    } else if (because == TextBecause::PassthroughOff) {
        TextBecauseOf("tmux holds pictures back (allow-passthrough off)");
    } else if (because == TextBecause::SeveralClients) {
        TextBecauseOf("the tmux session is shown in several terminals");
    } else if (passage.pane.nested) {
        TextBecauseOf("tmux runs inside another multiplexer");
    } else if (passage.pane.clients < 1) {
        TextBecauseOf("no terminal shows the tmux pane");
    } else {
        TextBecauseOf(NoPictureBecause(replies));
    }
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
